/*
 * Calls a few libX11 functions through pointers looked up at run time, on the display connection
 * SDL already owns. Open comes first: it loads the pointers and takes the display and window from
 * SDL, and the queries answer false until it has succeeded. Pointers, listener and previous
 * handlers are global because Xlib's error handlers belong to the process, so X11Display objects
 * share them. The handlers turn Xlib's callbacks into calls on the one current listener.
 */
#include "platform/backend/sdl/X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)

namespace {

// The libX11 functions used, looked up once.
struct Calls {
    // decltype takes the signature from the X headers without using the function itself, so no
    // symbol has to be linked.
    decltype(&::XGetGeometry) getGeometry = nullptr;
    decltype(&::XSendEvent) sendEvent = nullptr;
    decltype(&::XFlush) flush = nullptr;
    decltype(&::XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&::XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&::XGetErrorText) getErrorText = nullptr;
    decltype(&::XGetErrorDatabaseText) getErrorDatabaseText = nullptr;
    decltype(&::XQueryExtension) queryExtension = nullptr;
    decltype(&::XQueryPointer) queryPointer = nullptr;
    decltype(&::XInternAtom) internAtom = nullptr;
    decltype(&::XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&::XFree) free = nullptr;
};

Calls g_Calls;
// True only once every pointer in g_Calls is filled; the code below relies on this instead of
// testing pointers one by one.
bool g_Loaded = false;
// Not owned: a listener must stay alive until it is replaced or cleared through SetErrorListener.
X11ErrorListener* g_Listener = nullptr;
XErrorHandler g_PreviousErrorHandler = nullptr;
XIOErrorHandler g_PreviousIOHandler = nullptr;

template <typename T> bool Load(void* library, const char* name, T& out) {
    out = reinterpret_cast<T>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

// One missing function fails the whole load, and the next Open tries again. The library is never
// unloaded, because the pointers must stay valid.
bool LoadCalls() {
    if (g_Loaded)
        return true;
    // Already mapped by SDL's x11 driver: this only finds it again, and keeps it.
    void* library = SDL_LoadObject("libX11.so.6");
    Calls& c = g_Calls;
    g_Loaded = library && Load(library, "XGetGeometry", c.getGeometry) &&
               Load(library, "XSendEvent", c.sendEvent) && Load(library, "XFlush", c.flush) &&
               Load(library, "XSetErrorHandler", c.setErrorHandler) &&
               Load(library, "XSetIOErrorHandler", c.setIOErrorHandler) &&
               Load(library, "XGetErrorText", c.getErrorText) &&
               Load(library, "XGetErrorDatabaseText", c.getErrorDatabaseText) &&
               Load(library, "XQueryExtension", c.queryExtension) &&
               Load(library, "XQueryPointer", c.queryPointer) &&
               Load(library, "XInternAtom", c.internAtom) &&
               Load(library, "XGetWindowProperty", c.getWindowProperty) &&
               Load(library, "XFree", c.free);
    return g_Loaded;
}

int OnError(Display* display, XErrorEvent* event) {
    // Covers the moment when the handler is installed but g_Listener is not yet set: the error
    // goes where it would have gone before.
    if (!g_Listener)
        return g_PreviousErrorHandler ? g_PreviousErrorHandler(display, event) : 0;
    X11Error error;
    error.code = event->error_code;
    error.request = event->request_code;
    error.minor = event->minor_code;
    // Only local look-ups here: an error handler may not talk to the server.
    char text[160] = {};
    g_Calls.getErrorText(display, event->error_code, text, sizeof text);
    char request[64] = {};
    // Core requests have opcodes below 128 and are named in Xlib's error database; 14, for
    // instance, gives X_GetGeometry. Extension opcodes are assigned by the server, so these are
    // reported by number.
    if (event->request_code < 128) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", event->request_code);
        // The empty default leaves `request` empty when the database has no entry, which selects
        // the numeric form below.
        g_Calls.getErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
    }
    // Holds the longest result: 159 characters of text, 4 of " in " and 63 of request name, with
    // the terminator.
    char line[320];
    if (request[0])
        std::snprintf(line, sizeof line, "%s in %s", text, request);
    else
        std::snprintf(line, sizeof line, "%s in request %d.%d", text, event->request_code,
                      event->minor_code);
    error.text = line;
    g_Listener->OnProtocolError(error);
    // Xlib ignores this value; returning at all is what lets the interrupted call carry on.
    return 0;
}

// The listener hears first, since the previous handler may not return.
int OnConnectionLost(Display* display) {
    if (g_Listener)
        g_Listener->OnConnectionLost();
    return g_PreviousIOHandler ? g_PreviousIOHandler(display) : 0;
}

} // namespace

bool X11Display::Open(SDL_Window* window) {
    // Cleared first, so a failed reopening leaves the object unavailable instead of tied to an
    // earlier window.
    m_Display = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0 || !LoadCalls())
        return false;
    SDL_SysWMinfo info;
    // SDL checks this version to learn which layout of the structure the caller was built with, so
    // it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    m_Display = info.info.x11.display;
    m_Window = info.info.x11.window;
    int event = 0, error = 0;
    // An extension's major opcode is known only by asking the server. The event and error bases
    // are required outputs and go unused.
    if (!g_Calls.queryExtension(info.info.x11.display, "MIT-SHM", &m_ShmRequest, &event, &error))
        m_ShmRequest = 0;
    return true;
}

// Leaves width and height untouched on failure. Asking the server matters after a resize whose
// event SDL has not processed yet.
bool X11Display::ServerSize(int& width, int& height) const {
    if (!m_Display)
        return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!g_Calls.getGeometry(static_cast<Display*>(m_Display), m_Window, &root, &x, &y, &w, &h,
                             &border, &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool X11Display::HasWindowManager() const {
    if (!m_Display)
        return false;
    auto* display = static_cast<Display*>(m_Display);
    // True means look up only: if no client has ever created this atom, no window manager can have
    // set the property, and the property query is skipped.
    const Atom check = g_Calls.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    // The property must be exactly one window id on the root window; a different type, format or
    // count is taken as no window manager.
    const bool found =
        g_Calls.getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &items, &after, &value) == Success &&
        type == XA_WINDOW && format == 32 && items == 1;
    // Xlib allocates the value, and it is released even when the checks above reject it.
    if (value)
        g_Calls.free(value);
    return found;
}

bool X11Display::LeftButtonDown() const {
    if (!m_Display)
        return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    // Starts at zero, so a query that fills in nothing reads as button up.
    unsigned mask = 0;
    g_Calls.queryPointer(static_cast<Display*>(m_Display), m_Window, &root, &child, &rootX, &rootY,
                         &x, &y, &mask);
    return (mask & Button1Mask) != 0;
}

void X11Display::SendLeftButtonRelease() const {
    if (!m_Display)
        return;
    int x = 0, y = 0;
    // SDL's last known pointer position, relative to its focused window, so the release does not
    // appear as a jump of the pointer.
    SDL_GetMouseState(&x, &y);
    XEvent event{};
    XButtonEvent& b = event.xbutton;
    b.type = ButtonRelease;
    b.display = static_cast<Display*>(m_Display);
    b.window = m_Window;
    b.x = x;
    b.y = y;
    // X reports the buttons as they were just before the event, so a release still carries its own
    // button here.
    b.state = Button1Mask;
    b.button = Button1;
    b.same_screen = True;
    // With no event mask the server hands the event to the window's own client: this one.
    g_Calls.sendEvent(b.display, m_Window, False, 0, &event);
    // XSendEvent only puts the request in the output buffer; the flush sends it. The release then
    // comes back as an ordinary event, so SDL notices it at a later pump and not on return.
    g_Calls.flush(b.display);
}

// Needs an earlier successful load and is ignored otherwise. Handlers are swapped only on going
// from no listener to one, or back. Replacing one listener by another changes just the pointer:
// installing again would save OnError as its own predecessor, and the fallback would then call
// itself without end.
void X11Display::SetErrorListener(X11ErrorListener* listener) {
    if (!g_Loaded)
        return;
    if (listener && !g_Listener) {
        g_PreviousErrorHandler = g_Calls.setErrorHandler(&OnError);
        g_PreviousIOHandler = g_Calls.setIOErrorHandler(&OnConnectionLost);
    } else if (!listener && g_Listener) {
        g_Calls.setErrorHandler(g_PreviousErrorHandler);
        g_Calls.setIOErrorHandler(g_PreviousIOHandler);
    }
    g_Listener = listener;
}

#else

// In builds without SDL's x11 driver m_Display is never set, so available() stays false.
bool X11Display::Open(SDL_Window*) {
    m_Window = 0;
    return false;
}
bool X11Display::ServerSize(int&, int&) const {
    return false;
}
bool X11Display::HasWindowManager() const {
    return false;
}
bool X11Display::LeftButtonDown() const {
    return false;
}
void X11Display::SendLeftButtonRelease() const {}
void X11Display::SetErrorListener(X11ErrorListener*) {}

#endif

} // namespace engine
