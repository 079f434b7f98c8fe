// What a runtime backend provides to the frame loop. Every backend must:
//   Open           make its window or off-screen surface (false with an error text if not);
//   PumpEvents     turn OS events into touches, the back key, focus changes and quit;
//   WaitFrame      pace the loop and answer the real seconds since the previous frame;
//   Draw           run the draw pass into the game-sized picture and show it;
//   ReadPixels     the last drawn picture, for screenshots.
// The headless backend pumps nothing, never waits, and answers exactly 1/60 s per frame.
#pragma once

#include <string>

namespace engine {

class World;
class InputSystem;
class Image;

struct BackendConfig {
    std::string title = "Tilvara";
    int windowWidth = 450;
    int windowHeight = 800;
    bool fullscreen = false;
    // Where the window's place is remembered between runs; empty: nowhere.
    std::string windowPlacementFile;
};

class Backend {
public:
    virtual ~Backend() = default;
    [[nodiscard]] virtual bool Open(const BackendConfig& config, std::string& error) = 0;
    virtual void PumpEvents(World& world, InputSystem& input) = 0;
    virtual bool quitRequested() const = 0;
    virtual double WaitFrame() = 0;
    virtual void Draw(World& world) = 0;
    [[nodiscard]] virtual bool ReadPixels(Image& out) = 0;
};

} // namespace engine
