// The headless backend: no window, no audio device, fixed 1/60 s frames as fast as the
// machine allows. It draws only when asked, into an off-screen surface of the size the
// screen had when it opened (the harness's --screen), with the game's picture scaled into it.
#pragma once

#include <memory>

#include "platform/backend/Backend.h"

namespace engine {

class SoftwareTarget;
class DrawPass;

class HeadlessBackend final : public Backend {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    HeadlessBackend();
    ~HeadlessBackend() override;

    Status Open(const BackendConfig& config) override;
    void PumpEvents(World& world, InputSystem& input) override;
    bool quitRequested() const override;
    double WaitFrame(double) override { return FRAME_SECONDS; }
    void Draw(World& world) override;
    bool ReadPixels(Image& out) override;

private:
    std::unique_ptr<SoftwareTarget> m_Target;
    std::unique_ptr<DrawPass> m_DrawPass;
    int m_OutputWidth = 0;
    int m_OutputHeight = 0;
};

} // namespace engine
