// libX11 reached at run time, for what SDL does not do itself on its x11 video driver: the
// window's size as the X server has it now, whether a window manager runs, the pointer's
// buttons and a button release sent to the window, and handlers for X errors, which Xlib would
// otherwise answer by ending the process on the spot. SDL loads libX11 for that driver; nothing
// links to it. Off X11 (and in a page) nothing is available and every call does nothing.
#pragma once

#include <string>

struct SDL_Window;

namespace engine {

// One X error, as the handler saw it.
struct X11Error {
    int code = 0;     // BadValue, BadWindow, ...
    int request = 0;  // the failed request's major opcode
    int minor = 0;    // its minor opcode (extensions' requests)
    std::string text; // "BadValue (integer parameter out of range for operation) in ..."
};

// Who hears of X errors. Both are called from inside an Xlib call, where no further Xlib call
// that talks to the server may be made.
class X11ErrorListener {
public:
    virtual ~X11ErrorListener() = default;
    // A protocol error (a request failed): true when the run can go on without it.
    virtual bool OnProtocolError(const X11Error& error) = 0;
    // The connection to the server is gone: nothing more can be drawn or read, and the
    // process ends as soon as this returns.
    virtual void OnConnectionLost() = 0;
};

class X11Display {
public:
    static constexpr int BAD_VALUE = 2;     // X's error code BadValue
    static constexpr int SHM_PUT_IMAGE = 3; // MIT-SHM's minor opcode X_ShmPutImage

    // Looks up what is needed for `window`; false off the x11 driver.
    bool Open(SDL_Window* window);
    bool available() const { return m_Display != nullptr; }
    // The major opcode of MIT-SHM, whose image puts present a software GL's frames; 0 if none.
    int shmRequest() const { return m_ShmRequest; }
    // The window's size on the server now (one round trip); false when it cannot be read.
    bool ServerSize(int& width, int& height) const;
    // Whether a window manager runs on the display (one that says so, as EWMH asks): without one
    // nobody answers a request for full screen or for a maximised window.
    bool HasWindowManager() const;
    // Whether the left button is down now, as the server has it (one round trip).
    bool LeftButtonDown() const;
    // Sends the window a release of the left button over it, as the server would: SDL's record
    // of a button still down (its release happened while the window was away) lets go.
    void SendLeftButtonRelease() const;
    // The process's X errors go to `listener` (null: back to the handlers there were).
    void SetErrorListener(X11ErrorListener* listener);

private:
    void* m_Display = nullptr;
    unsigned long m_Window = 0;
    int m_ShmRequest = 0;
};

} // namespace engine
