// The output a mixer plays through. Without one (no sound card, headless runs) the game
// runs silent and the mixer moves its voices on by the frame clock instead.
#pragma once

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // False, after logging why, when no device could be opened.
    [[nodiscard]] virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace engine
