#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#if !defined(__EMSCRIPTEN__)
#include <signal.h>
#endif

#include "platform/backend/Letterbox.h"
#include "platform/backend/WindowFocus.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Image.h"
#include "platform/render/PictureFingerprint.h"

namespace engine {

namespace {

#if !defined(__EMSCRIPTEN__)
// How long presents must take, on average, to count as waiting for the display's refresh.
constexpr double VSYNC_PRESENT_SECONDS = FramePacer::STEP * 0.5;
#endif
// Frames in a row that may go undrawn while the loop catches up.
constexpr int MAX_SKIPPED_BEHIND = 60;
// Damage over this share of the picture is drawn as a whole picture.
constexpr float MAX_DAMAGE_SHARE = 0.6f;

std::atomic<Uint32> g_WakeEvent{0};
// Set by SIGUSR1: a tool outside wants the state and the picture of this moment.
std::atomic<int> g_SnapshotWanted{0}; // lock-free: safe to set in a signal handler

#if !defined(__EMSCRIPTEN__)
void OnSnapshotSignal(int) {
    g_SnapshotWanted = 1;
}
#endif

// The game's key for a pressed key, if it has one. A key held with Ctrl, Alt or the system
// key is the desktop's or the browser's shortcut, not the game's.
std::optional<Key> KeyOf(const SDL_Keysym& keysym) {
    if (keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))
        return std::nullopt;
    switch (keysym.sym) {
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_d:
        return Key::D;
    case SDLK_TAB:
        return (keysym.mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_1:
    case SDLK_KP_1:
        return Key::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
        return Key::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
        return Key::Digit3;
    case SDLK_p:
        return Key::P;
    default:
        return std::nullopt;
    }
}

// Any thread: an event that ends a sleep on events.
void WakeLoop() {
    const Uint32 type = g_WakeEvent.load();
    if (type == 0 || type == static_cast<Uint32>(-1))
        return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

} // namespace

SdlBackend::SdlBackend()
    : m_DrawPass(std::make_unique<DrawPass>()),
      m_Fingerprint(std::make_unique<PictureFingerprint>()) {}

SdlBackend::~SdlBackend() {
    if (m_CheckDamage)
        std::fprintf(stderr,
                     "damage check: %llu frames drawn from damage, %llu differ from a whole "
                     "redraw\n",
                     static_cast<unsigned long long>(m_PartialFrames),
                     static_cast<unsigned long long>(m_DamageMismatches));
    WindowPlacement::Remember(m_Window, m_PlacementFile);
    if (m_Window)
        SDL_DelEventWatch(&SdlBackend::WatchEvent, this);
    m_Drawer.reset();
    if (m_Renderer)
        SDL_DestroyRenderer(m_Renderer);
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    m_X11.SetErrorListener(nullptr);
    if (m_Window || m_Renderer)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Status SdlBackend::Open(const BackendConfig& config) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if !defined(__EMSCRIPTEN__)
    // Where GL is Mesa's software rasteriser, it starts a thread per core and splits every
    // frame among them. Most of our frames redraw a few small rectangles, which the threads
    // spend more time handing over than drawing: two draw the changed parts of a frame with
    // a third of the CPU, and a whole frame still within 1/60 s. Only that driver reads
    // the variable; a player's own setting stays.
    SDL_setenv("LP_NUM_THREADS", "2", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Status::Failed(std::string("cannot open a window (") + SDL_GetError() + ")");
    }
    // Pads may be plugged in at any time; without controller support the game plays on. They
    // are opened with the video, before the window and the event watch: opened after those,
    // with no window manager a kill just after another window took the keyboard lost the game,
    // and the first click after a minimise with the button held did nothing.
    m_Gamepads.Open();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
    m_Shown = true; // the page's canvas is always there
#else
    // Hidden until its first picture is drawn, so it never shows an empty frame.
    flags |= SDL_WINDOW_HIDDEN;
#endif
    WindowRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.windowWidth,
                     config.windowHeight};
#if !defined(__EMSCRIPTEN__)
    // A full-screen run leaves the place of the window alone.
    if (!config.fullscreen) {
        m_PlacementFile = config.windowPlacementFile;
        place = WindowPlacement::ForNewWindow(m_PlacementFile);
    }
#endif
    m_Title = config.title;
    m_Place = place;
    m_Flags = flags;
    if (Status window = OpenWindow(flags); !window)
        return window;
    // The game's picture keeps the window's starting shape (before full screen changes it);
    // resizing letterboxes it.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    m_WantsFullScreen = config.fullscreen;
#if !defined(__EMSCRIPTEN__)
    // A page makes its renderer in a task of its own (FinishOpening): making it here would
    // lengthen the first task of its start, the longest.
    if (Status renderer = OpenRenderer(); !renderer)
        return renderer;
#endif
    m_ShownCalls.reserve(4096);
    m_PresentRects.reserve(DamageRegion::MAX_RECTS);
    m_CheckDamage = SDL_getenv("TILVARA_CHECK_DAMAGE") != nullptr;
    int gameHeight = std::max(1, 720 * h / std::max(1, w));
#if defined(__EMSCRIPTEN__)
    // A page starts in the browser's shape, which may be landscape: the game stays portrait.
    gameHeight = std::max(gameHeight, 1280);
#endif
    Screen::SetSize(720, gameHeight);
    // Exposure and resizing are seen as the events arrive, outside the game's event handling.
    SDL_AddEventWatch(&SdlBackend::WatchEvent, this);
    // A result posted from a worker thread wakes a loop that sleeps on events.
    if (g_WakeEvent.load() == 0)
        g_WakeEvent.store(SDL_RegisterEvents(1));
    m_ReportFirstPresent = SDL_getenv("TILVARA_REPORT_FIRST_PRESENT") != nullptr;
#if !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = &OnSnapshotSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
#endif
    return {};
}

bool SdlBackend::TakeSnapshotRequest() {
    return g_SnapshotWanted.exchange(0) != 0;
}

void SdlBackend::GoFullScreen() {
    // Full screen is the window manager's to grant; on an X server with none, nobody would,
    // and SDL would count the window at the display's size while it keeps its own. There the
    // window covers the display instead.
    SDL_Rect bounds{};
    if (m_X11.available() && !m_X11.HasWindowManager() &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_Window)), &bounds) == 0) {
        SDL_SetWindowBordered(m_Window, SDL_FALSE);
        SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
        return;
    }
    if (SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Window: no full screen: ") + SDL_GetError());
}

Status SdlBackend::OpenWindow(uint32_t flags) {
    m_Window = SDL_CreateWindow(m_Title.c_str(), m_Place.x, m_Place.y, m_Place.width,
                                m_Place.height, flags);
    if (!m_Window) {
        return Status::Failed(std::string("cannot open a window (") + SDL_GetError() + ")");
    }
    SDL_SetWindowMinimumSize(m_Window, 180, 320);
    return {};
}

Status SdlBackend::CreateRenderer() {
    m_Renderer = SDL_CreateRenderer(m_Window, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                        SDL_RENDERER_TARGETTEXTURE);
    if (!m_Renderer)
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!m_Renderer) {
        return Status::Failed(std::string("cannot create a renderer (") + SDL_GetError() + ")");
    }
    return {};
}

Status SdlBackend::OpenRenderer() {
#if defined(__EMSCRIPTEN__)
    // The renderer draws in 2D: a depth buffer as large as the canvas would cost start-up
    // time and memory for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    if (Status renderer = CreateRenderer(); !renderer)
        return renderer;
#if defined(__EMSCRIPTEN__)
    // Without WebGL the renderer draws in software into a picture as large as the page in CSS
    // pixels, which the browser copies to the canvas's top left corner: on a canvas of device
    // pixels it would cover 1/DPR of it while touches map to the whole page. The window is
    // made again at one pixel per CSS pixel, so that the picture is the canvas and the page
    // stretches it over the screen.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        (m_Flags & SDL_WINDOW_ALLOW_HIGHDPI)) {
        Log::Warning("Renderer: no WebGL; the game is drawn in software at the page's own "
                     "pixels");
        SDL_DestroyRenderer(m_Renderer);
        m_Renderer = nullptr;
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        m_Flags &= ~static_cast<uint32_t>(SDL_WINDOW_ALLOW_HIGHDPI);
        if (Status window = OpenWindow(m_Flags); !window)
            return window;
        if (Status renderer = CreateRenderer(); !renderer)
            return renderer;
    }
#endif
    m_Drawer = std::make_unique<SdlRenderer>(m_Renderer);
    // On X11 an X error would end the process where it stands, without saving the game: the
    // errors come here instead. (A GL renderer may have made the window anew: it is looked
    // up only now.)
    if (m_X11.Open(m_Window))
        m_X11.SetErrorListener(this);
    if (m_WantsFullScreen)
        GoFullScreen();
    m_RegionPresent.Open(m_Window, m_Renderer, &m_X11);
    // Labels' rectangles are measured only where frames are drawn from their damage.
    if (m_RegionPresent.available())
        m_Fingerprint->SetTextMeasure(m_Drawer.get());
    return {};
}

Status SdlBackend::FinishOpening() {
    return m_Renderer ? Status() : OpenRenderer();
}

int SdlBackend::WatchEvent(void* self, SDL_Event* e) {
    auto* backend = static_cast<SdlBackend*>(self);
    if (e->type == SDL_WINDOWEVENT) {
        switch (e->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            backend->m_Exposed = true;
            break;
        default:
            break;
        }
    }
    return 1;
}

bool SdlBackend::hidden() const {
    // A window not shown yet is waiting for its first picture, which must be drawn.
    return m_Window && m_Shown &&
           (SDL_GetWindowFlags(m_Window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// In a 450 by 800 window with 900 by 1600 output pixels, sx is 2, so x = 100 becomes 200, and then
// 200 * 720 / 900 = 160 in a 720 by 1280 game.
Vec2 SdlBackend::ToGame(Vec2 windowPoint) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(m_Window, &winW, &winH);
    SDL_GetRendererOutputSize(m_Renderer, &outW, &outH);
    // Window points become output pixels on HiDPI screens.
    float sx = winW > 0 ? static_cast<float>(outW) / winW : 1.0f;
    float sy = winH > 0 ? static_cast<float>(outH) / winH : 1.0f;
    return WindowToGame(
        {windowPoint.x * sx, windowPoint.y * sy},
        {static_cast<float>(outW), static_cast<float>(outH)},
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

bool SdlBackend::OnProtocolError(const X11Error& error) {
    // A region copied out of a back buffer that a new size had not reached yet: the server
    // drops that copy, and frames are fitted to the size again.
    if (m_RegionPresent.available() && error.request == m_X11.shmRequest() &&
        error.minor == X11Display::SHM_PUT_IMAGE && error.code == X11Display::BAD_VALUE) {
        m_RegionPresent.CopyRefused();
        return true;
    }
    if (m_Failure.empty())
        m_Failure = "X error " + error.text;
    return false;
}

void SdlBackend::OnConnectionLost() {
    // Xlib ends the process when this returns; nothing can be drawn or read any more.
    std::fprintf(stderr, "tilvara: lost the connection to the X server\n");
    if (m_EmergencySave)
        m_EmergencySave();
    std::fflush(nullptr);
    std::_Exit(1);
}

void SdlBackend::ForgetButtonReleasedAway() {
    if (m_MouseDown || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0 ||
        m_X11.LeftButtonDown())
        return;
    m_X11.SendLeftButtonRelease();
}

// Passes on changes only, so a window that loses focus and is minimised queues one loss.
void SdlBackend::SetFocus(World& world, bool focus) {
    if (focus == m_Focused)
        return;
    m_Focused = focus;
    world.QueueFocus(focus);
}

// Finds the id of an SDL finger or, with create set, gives it the lowest free one: with 1 and 3
// taken, a new touch gets 2. The answer is -1 for an unknown finger without create and for a tenth
// touch.
int SdlBackend::FingerSlot(int64_t sdlFinger, bool create) {
    auto it = m_Fingers.find(sdlFinger);
    if (it != m_Fingers.end())
        return it->second;
    if (!create)
        return -1;
    // Real touches keep ids of their own, after the mouse's finger 0.
    for (int id = 1; id < 10; ++id) {
        bool used = std::any_of(m_Fingers.begin(), m_Fingers.end(),
                                [id](const auto& kv) { return kv.second == id; });
        if (!used) {
            m_Fingers[sdlFinger] = id;
            return id;
        }
    }
    return -1;
}

namespace {

WindowEvent ToWindowEvent(Uint8 event) {
    switch (event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return WindowEvent::FocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return WindowEvent::FocusGained;
    case SDL_WINDOWEVENT_MINIMIZED:
        return WindowEvent::Minimized;
    case SDL_WINDOWEVENT_HIDDEN:
        return WindowEvent::Hidden;
    case SDL_WINDOWEVENT_RESTORED:
        return WindowEvent::Restored;
    case SDL_WINDOWEVENT_SHOWN:
        return WindowEvent::Shown;
    case SDL_WINDOWEVENT_EXPOSED:
        return WindowEvent::Exposed;
    default:
        return WindowEvent::Other;
    }
}

} // namespace

void SdlBackend::PumpEvents(World& world, InputSystem& input) {
    world.mainThread().SetWaker(&WakeLoop);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            m_Quit = true;
            break;
        case SDL_WINDOWEVENT: {
            const Uint32 flags = SDL_GetWindowFlags(m_Window);
#if defined(__EMSCRIPTEN__)
            const bool inPage = true;
#else
            const bool inPage = false;
#endif
            const WindowEventEffect effect = EffectOfWindowEvent(
                ToWindowEvent(e.window.event),
                (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0, inPage);
            if (effect.letGoFingers) {
                if (m_MouseDown || !m_Fingers.empty())
                    input.Reset();
                m_MouseDown = false;
                m_Fingers.clear();
            }
            if (effect.keyboardFocusLost)
                world.QueueKeyboardFocusLost();
            if (effect.focus)
                SetFocus(world, *effect.focus);
            if (effect.focus.value_or(false))
                ForgetButtonReleasedAway();
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                m_MouseDown = true;
                input.FingerDown(
                    0, ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_MouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                input.FingerMove(
                    0, ToGame({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m_MouseDown) {
                m_MouseDown = false;
                input.FingerUp(
                    0, ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int winW = 0, winH = 0;
            SDL_GetWindowSize(m_Window, &winW, &winH);
            Vec2 p = ToGame({e.tfinger.x * winW, e.tfinger.y * winH});
            int id = FingerSlot(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0)
                break;
            if (e.type == SDL_FINGERDOWN)
                input.FingerDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                input.FingerMove(id, p);
            else {
                input.FingerUp(id, p);
                m_Fingers.erase(static_cast<int64_t>(e.tfinger.fingerId));
            }
            break;
        }
        case SDL_KEYDOWN:
            // Held keys repeat as the desktop repeats them, the ones that move and cycle only.
            if (const std::optional<Key> key = KeyOf(e.key.keysym);
                key && (!e.key.repeat || KeyRepeats(*key)))
                input.KeyPressed(*key);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                input.BackKeyReleased();
            break;
        default:
            m_Gamepads.Handle(e, input, Now());
            break;
        }
    }
    m_Gamepads.Update(input, Now());
}

void SdlBackend::SleepUntil(double wakeAt, double notBefore) {
    // Events wake the loop, but not before `notBefore`: a frame never starts early.
    for (;;) {
        const double now = Now();
        if (now >= wakeAt)
            return;
        if (now < notBefore) {
            SDL_Delay(static_cast<Uint32>(std::ceil((notBefore - now) * 1000.0)));
            continue;
        }
        const int ms = static_cast<int>(std::ceil((wakeAt - now) * 1000.0));
        if (SDL_WaitEventTimeout(nullptr, std::max(1, ms)) == 1)
            return;
    }
}

int SdlBackend::FramesDue(double idleSeconds) {
#if defined(__EMSCRIPTEN__)
    // The page's animation frames pace the loop: a frame runs when the next 60 Hz step is
    // within half a step; while the world is idle and its picture still, none runs until its
    // next timed wake-up, and then the skipped steps run at once, so logic sees the same
    // steps (and frame counts) as when awake. Events (touches) end the idle wait.
    const double now = Now();
    // The browser reports a pad's buttons only when asked: with a pad in, each animation
    // frame asks, so that a press wakes an idle page.
    if (m_Gamepads.count() > 0)
        SDL_JoystickUpdate();
    const bool events = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    const double idle = m_PictureChanged || events || m_Gamepads.holding() ? 0.0 : idleSeconds;
    const FramePacer::Plan plan = m_Pacer.Next(now, idle, hidden(), false);
    const double slack = FramePacer::STEP * 0.5;
    const double wakeAt = events ? plan.notBefore : plan.wakeAt;
    if (now + slack < wakeAt)
        return 0;
    const double behind = now - m_Pacer.deadline();
    int due = 1;
    if (behind > 0.0 && behind <= FramePacer::MAX_LAG)
        due = std::min(1 + static_cast<int>(behind / FramePacer::STEP + 0.5),
                       static_cast<int>(FramePacer::MAX_IDLE / FramePacer::STEP) + 2);
    m_StepsLeft = due;
    return due;
#else
    (void)idleSeconds;
    return 1;
#endif
}

double SdlBackend::WaitFrame(double idleSeconds) {
#if defined(__EMSCRIPTEN__)
    // In a page nothing may block: FramesDue decided that this frame runs.
    (void)idleSeconds;
    if (m_StepsLeft > 0)
        --m_StepsLeft;
    return m_Pacer.Begin(Now(), hidden());
#else
    const bool isHidden = hidden();
    // A picture that just changed is likely to change again: no sleeping through it, nor
    // through frames that are fitted to a new size.
    const double idle =
        m_PictureChanged || m_RegionPresent.fitting() || m_Gamepads.holding() ? 0.0 : idleSeconds;
    const bool presentPaces = m_PresentedLast && m_PresentSeconds > VSYNC_PRESENT_SECONDS;
    const FramePacer::Plan plan = m_Pacer.Next(Now(), idle, isHidden, presentPaces);
    SleepUntil(plan.wakeAt, plan.notBefore);
    return m_Pacer.Begin(Now(), isHidden);
#endif
}

void SdlBackend::ReadOutputSize() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_Renderer, &outW, &outH);
    if (outW != m_OutputWidth || outH != m_OutputHeight) {
        m_OutputWidth = outW;
        m_OutputHeight = outH;
        m_Exposed = true;
        m_RegionPresent.SizeChanged();
    }
}

void SdlBackend::SetView() {
    const Vec2 output{static_cast<float>(m_OutputWidth), static_cast<float>(m_OutputHeight)};
    const Vec2 game{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Rect r = LetterboxRect(output, game);
    // The picture stands on whole device pixels; nothing drawn spills onto the bars.
    m_View = {std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height)};
    m_Drawer->SetView(game, m_View);
    m_Fingerprint->SetOutputSize(game);
}

void SdlBackend::RenderFrame(World& world, const DamageRegion* damage) {
    SDL_SetRenderTarget(m_Renderer, nullptr);
    if (damage) {
        for (const Rect& r : damage->rects()) {
            m_Drawer->SetClip(&r);
            m_DrawPass->Draw(world, *m_Drawer);
        }
        m_Drawer->SetClip(nullptr);
        return;
    }
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    // The bars beside a letterboxed picture are black; the picture clears its own rectangle.
    if (m_View.x > 0.0f || m_View.y > 0.0f || m_View.width < static_cast<float>(m_OutputWidth) ||
        m_View.height < static_cast<float>(m_OutputHeight)) {
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
    }
    const Rect all{0.0f, 0.0f, static_cast<float>(Screen::width()),
                   static_cast<float>(Screen::height())};
    m_Drawer->SetClip(&all);
    m_DrawPass->Draw(world, *m_Drawer);
    m_Drawer->SetClip(nullptr);
}

const DamageRegion* SdlBackend::DamageToRedraw() {
    if (!m_RegionPresent.available() || !m_ShownCallsValid || m_Exposed ||
        m_RegionPresent.fitting())
        return nullptr;
    FindDamage(m_ShownCalls, m_Fingerprint->calls(), m_SinceShown);
    const float picture =
        static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());
    if (m_SinceShown.area() > MAX_DAMAGE_SHARE * picture)
        return nullptr;
    return &m_SinceShown;
}

bool SdlBackend::Present(const DamageRegion* redrawn) {
    if (!m_RegionPresent.available()) {
        SDL_RenderPresent(m_Renderer);
        return false;
    }
    m_PresentRects.clear();
    if (redrawn)
        for (const Rect& r : redrawn->rects())
            m_PresentRects.push_back(m_Drawer->DeviceRect(r));
    else
        m_PresentRects.push_back(
            {0.0f, 0.0f, static_cast<float>(m_OutputWidth), static_cast<float>(m_OutputHeight)});
    return m_RegionPresent.Present(m_PresentRects, m_OutputWidth, m_OutputHeight);
}

void SdlBackend::CheckDamage(World& world) {
    Image fromDamage, whole;
    const bool read = m_Drawer->ReadPixels(fromDamage);
    RenderFrame(world);
    if (!read || !m_Drawer->ReadPixels(whole) || fromDamage.width() != whole.width() ||
        fromDamage.height() != whole.height() ||
        std::memcmp(fromDamage.data(), whole.data(),
                    static_cast<size_t>(whole.width()) * static_cast<size_t>(whole.height()) *
                        sizeof(uint32_t)) != 0)
        ++m_DamageMismatches;
}

void SdlBackend::Draw(World& world) {
    m_LastWorld = &world;
    m_PresentedLast = false;
    if (hidden() || !m_Renderer)
        return;
    ReadOutputSize();
    // While frames are due already the loop catches up first, and shows where it ends.
#if defined(__EMSCRIPTEN__)
    const bool behind = m_StepsLeft > 0;
#else
    const bool behind = m_Pacer.Behind(Now());
#endif
    if (behind && m_SkippedBehind < MAX_SKIPPED_BEHIND) {
        ++m_SkippedBehind;
        return;
    }
    m_SkippedBehind = 0;
    // The view first: labels are measured at the scale they will be drawn at.
    SetView();
    m_DrawPass->Draw(world, *m_Fingerprint);
    const uint64_t fingerprint = m_Fingerprint->value();
    m_PictureChanged = fingerprint != m_ShownFingerprint;
    // While frames are fitted to a new size they are drawn whether or not they changed.
    if (!m_PictureChanged && !m_Exposed && !m_RegionPresent.fitting())
        return;
    const DamageRegion* redraw = DamageToRedraw();
    RenderFrame(world, redraw);
    if (redraw) {
        ++m_PartialFrames;
        if (m_CheckDamage)
            CheckDamage(world);
    }
    const double before = Now();
    const bool kept = Present(redraw);
    const double took = Now() - before;
    m_PresentSeconds = m_Presented == 0 ? took : m_PresentSeconds * 0.9 + took * 0.1;
    m_ShownFingerprint = fingerprint;
    m_Fingerprint->SwapCalls(m_ShownCalls);
    m_ShownCallsValid = kept;
    m_Exposed = false;
    m_PresentedLast = true;
    if (m_Presented++ == 0 && m_ReportFirstPresent) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        std::fprintf(stderr, "first present at %.6f\n", seconds);
    }
    // The window was opened hidden so that its first picture is the loading screen, never a
    // black frame: it shows once that picture is up.
    if (!m_Shown) {
        SDL_ShowWindow(m_Window);
        m_Shown = true;
    }
}

bool SdlBackend::ReadPixels(Image& out) {
    if (!m_Renderer || !m_LastWorld)
        return false;
    // The back buffer's content is gone after a present: draw the frame again to read it.
    // That picture may be newer than the one shown, so the next frame is drawn whole.
    ReadOutputSize();
    SetView();
    RenderFrame(*m_LastWorld);
    m_ShownCallsValid = false;
    return m_Drawer->ReadPixels(out);
}

} // namespace engine
