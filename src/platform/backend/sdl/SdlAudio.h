// The SDL audio device: 44100 Hz stereo float, about 1024 frames a buffer, whose callback
// pulls samples from the mixer on SDL's audio thread. When no device opens, the game runs
// silent and the device says so once in the log.
#pragma once

#include <cstdint>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

namespace engine {

class SdlAudio : public AudioDevice {
public:
    static constexpr int BUFFER_FRAMES = 1024;

    // The mixer must outlive the device.
    explicit SdlAudio(Mixer& mixer) : m_Mixer(mixer) {}
    ~SdlAudio() override { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open() override;
    void Close() override;
    bool isOpen() const override { return m_Device != 0; }

private:
    void ReportSilent(const char* reason);

    Mixer& m_Mixer;
    uint32_t m_Device = 0;
    bool m_SubsystemStarted = false;
    bool m_ReportedSilent = false;
};

} // namespace engine
