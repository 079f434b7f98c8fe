// Mixes every playing voice into the interleaved stereo stream of the audio device. Sources
// start and stop voices from the main thread while the device's thread pulls samples; one
// mutex guards the fixed pool of voices, and mixing never allocates. When the pool is full,
// the oldest one-shot makes room. Gain changes, pauses and stops ramp over a few
// milliseconds so they never click, and a soft clipper keeps loud overlaps from distorting.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace engine {

class Mixer : public FrameSystem {
public:
    static constexpr int SAMPLE_RATE = AudioClip::SAMPLE_RATE;
    static constexpr int CHANNELS = 2;
    static constexpr int MAX_VOICES = 32;
    // Samples over which a gain change (volume, mute, pause, stop) ramps.
    static constexpr int RAMP_SAMPLES = 220;

    using SourceId = uint64_t;

    struct SourceSettings {
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
    };

    Mixer() = default;
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process's mixer, set at start-up; none when the game has no audio at all.
    static Mixer* Current();
    static void SetCurrent(Mixer* mixer);
    static SourceId NewSourceId();

    // Starts `clip` from its beginning as the source's main voice, replacing the one it had.
    // False when every voice is busy with another source's main clip. The clip must outlive
    // its playback.
    bool Play(SourceId source, const AudioClip& clip, const SourceSettings& settings);
    // Starts `clip` on a voice of its own, beside the source's other voices.
    bool PlayOneShot(SourceId source, const AudioClip& clip, float volumeScale,
                     const SourceSettings& settings);
    // Stops every voice of the source.
    void Stop(SourceId source);
    void SetPaused(SourceId source, bool paused);
    void Apply(SourceId source, const SourceSettings& settings);
    // Whether the source's main voice is playing (not stopped, paused or finished).
    bool IsPlaying(SourceId source) const;
    void StopAll();
    // Voices in use, including those fading out.
    int ActiveVoices() const;

    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Writes `frames` stereo frames (2 samples each) at SAMPLE_RATE.
    void Mix(float* out, int frames);
    void Mix(int16_t* out, int frames);
    // Moves every voice on by `frames` without output, as a silent device would.
    void Advance(int frames);

    // While no device pulls samples, the mixer moves its voices on by each frame's real
    // time, so clips still end and isPlaying() tells the truth when the game runs silent.
    void SetDeviceActive(bool active) { m_DeviceActive = active; }
    bool deviceActive() const { return m_DeviceActive; }
    void OnFrameEnd() override;

private:
    struct Voice {
        const AudioClip* clip = nullptr; // none = free
        SourceId source = 0;
        uint64_t serial = 0;
        std::size_t position = 0;
        float scale = 1.0f;
        float volume = 1.0f;
        float gain = 0.0f; // current, ramping towards target()
        bool main = false;
        bool oneShot = false;
        bool loop = false;
        bool mute = false;
        bool paused = false;
        bool stopping = false;

        float target() const { return (mute || paused || stopping) ? 0.0f : volume * scale; }
    };

    Voice* Allocate();
    Voice* MainVoice(SourceId source);
    void Render(float* out, int frames);

    mutable std::mutex m_Mutex;
    std::array<Voice, MAX_VOICES> m_Voices{};
    uint64_t m_Serial = 0;
    float m_MasterVolume = 1.0f;
    std::atomic<bool> m_DeviceActive{false};
    double m_SilentBacklog = 0;
};

} // namespace engine
