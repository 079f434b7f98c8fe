/*
 * Draws the world into an in-memory picture and turns stop signals into a quit request. Open
 * records the output size, Draw makes the target on first use and scales the game's current screen
 * into it, and ReadPixels reads that target, so it answers false until a Draw has run.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <csignal>

#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawPass.h"

namespace engine {
namespace {

// A signal handler may portably write this type; nothing here resets it, so a stop request lasts
// for the process.
volatile std::sig_atomic_t g_Stop = 0;

extern "C" void OnStopSignal(int) {
    g_Stop = 1;
}

} // namespace

HeadlessBackend::HeadlessBackend() : m_DrawPass(std::make_unique<DrawPass>()) {}
HeadlessBackend::~HeadlessBackend() = default;

Status HeadlessBackend::Open(const BackendConfig&) {
    // SIGINT and SIGTERM end the run as a closed window does: focus lost, then quit.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // The game later sets its own render size; the picture keeps this one.
    m_OutputWidth = Screen::width();
    m_OutputHeight = Screen::height();
    return {};
}

void HeadlessBackend::PumpEvents(World&, InputSystem&) {}

bool HeadlessBackend::quitRequested() const {
    return g_Stop != 0;
}

void HeadlessBackend::Draw(World& world) {
    const int w = m_OutputWidth > 0 ? m_OutputWidth : Screen::width();
    const int h = m_OutputHeight > 0 ? m_OutputHeight : Screen::height();
    if (!m_Target || m_Target->width() != w || m_Target->height() != h)
        m_Target = std::make_unique<SoftwareTarget>(w, h);
    const Vec2 logical{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // With equal sizes a zero view draws 1:1; a 720x1280 screen on a 360x640 output is halved.
    m_Target->SetView(logical == Vec2{static_cast<float>(w), static_cast<float>(h)} ? Vec2{}
                                                                                    : logical);
    m_DrawPass->Draw(world, m_Target->renderer());
}

bool HeadlessBackend::ReadPixels(Image& out) {
    return m_Target && m_Target->ReadPixels(out);
}

} // namespace engine
