#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/backend/Letterbox.h"
#include "platform/backend/WindowFocus.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/DrawPass.h"

namespace engine {

SdlBackend::SdlBackend() : m_DrawPass(std::make_unique<DrawPass>()) {}

SdlBackend::~SdlBackend() {
    m_Drawer.reset();
    if (m_Target)
        SDL_DestroyTexture(m_Target);
    if (m_Renderer)
        SDL_DestroyRenderer(m_Renderer);
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    if (m_Window || m_Renderer)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::Open(const BackendConfig& config, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_Window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config.windowWidth, config.windowHeight, flags);
    if (!m_Window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(m_Window, 180, 320);
    m_Renderer = SDL_CreateRenderer(m_Window, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                        SDL_RENDERER_TARGETTEXTURE);
    if (!m_Renderer)
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!m_Renderer) {
        error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        return false;
    }
    m_Drawer = std::make_unique<SdlRenderer>(m_Renderer);
    // The game's picture keeps the window's starting shape; resizing letterboxes it.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    int gameHeight = std::max(1, 720 * h / std::max(1, w));
#if defined(__EMSCRIPTEN__)
    // A page starts in the browser's shape, which may be landscape: the game stays portrait.
    gameHeight = std::max(gameHeight, 1280);
#endif
    Screen::SetSize(720, gameHeight);
    m_LastCounter = SDL_GetPerformanceCounter();
    return true;
}

void SdlBackend::EnsureTarget() {
    int w = Screen::width();
    int h = Screen::height();
    if (m_Target && w == m_TargetWidth && h == m_TargetHeight)
        return;
    if (m_Target)
        SDL_DestroyTexture(m_Target);
    m_Target =
        SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    m_TargetWidth = w;
    m_TargetHeight = h;
    if (!m_Target)
        Log::Error(std::string("Cannot create the game's picture: ") + SDL_GetError());
}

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

void SdlBackend::SetFocus(World& world, bool focus) {
    if (focus == m_Focused)
        return;
    m_Focused = focus;
    world.QueueFocus(focus);
}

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
            if (effect.focus)
                SetFocus(world, *effect.focus);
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
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                input.BackKeyReleased();
            break;
        default:
            break;
        }
    }
}

double SdlBackend::WaitFrame() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // In a page the browser's animation frames pace the loop, and nothing may block.
#if !defined(__EMSCRIPTEN__)
    // Vsync paces most displays; the cap keeps a fast or vsync-less display at 60 frames.
    const double target = 1.0 / 60.0;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - m_LastCounter) / freq;
    if (elapsed < target) {
        Uint32 ms = static_cast<Uint32>((target - elapsed) * 1000.0);
        if (ms > 1)
            SDL_Delay(ms - 1);
        while (static_cast<double>(SDL_GetPerformanceCounter() - m_LastCounter) / freq < target) {
        }
    }
#endif
    uint64_t now = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(now - m_LastCounter) / freq;
    m_LastCounter = now;
    return delta;
}

void SdlBackend::Draw(World& world) {
    EnsureTarget();
    if (!m_Target)
        return;
    SDL_SetRenderTarget(m_Renderer, m_Target);
    m_DrawPass->Draw(world, *m_Drawer);
    SDL_SetRenderTarget(m_Renderer, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_Renderer, &outW, &outH);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    Rect r = LetterboxRect({static_cast<float>(outW), static_cast<float>(outH)},
                           {static_cast<float>(m_TargetWidth), static_cast<float>(m_TargetHeight)});
    SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                 static_cast<int>(r.height)};
    SDL_RenderCopy(m_Renderer, m_Target, nullptr, &dst);
    SDL_RenderPresent(m_Renderer);
}

bool SdlBackend::ReadPixels(Image& out) {
    if (!m_Target)
        return false;
    SDL_SetRenderTarget(m_Renderer, m_Target);
    bool ok = m_Drawer->ReadPixels(out);
    SDL_SetRenderTarget(m_Renderer, nullptr);
    return ok;
}

} // namespace engine
