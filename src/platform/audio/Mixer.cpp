/*
 * Keeps a fixed pool of voices and turns them into samples in one private routine, Render, which
 * both Mix overloads and Advance call with the mutex held. The control calls mostly just set flags
 * and levels; Render later moves each gain towards its target, steps the position and frees voices
 * that have ended or faded out. A stopped voice therefore keeps its slot until a later Render,
 * unless Allocate takes it over first. OnFrameEnd drives the same path from the frame clock while
 * no device is active.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Mixer* g_Current = nullptr;
// Ids begin at 1, so the source 0 of a cleared voice matches no id handed out here.
std::atomic<Mixer::SourceId> g_NextSourceId{1};

constexpr float RAMP_STEP = 1.0f / Mixer::RAMP_SAMPLES;
// Below the knee samples pass unchanged; above it they bend smoothly towards full scale.
constexpr float KNEE = 0.8f;

inline float SoftClip(float x) {
    float a = std::abs(x);
    if (a <= KNEE)
        return x;
    // The curve leaves the knee with slope 1, so there is no corner, and its size never passes 1:
    // an input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
    float bent = KNEE + (1.0f - KNEE) * std::tanh((a - KNEE) / (1.0f - KNEE));
    return x < 0 ? -bent : bent;
}

float Sanitise(float v, float hi) {
    // NaN would pass through clamp and then spread from the gain into the mix, so anything not
    // finite becomes silence.
    return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : 0.0f;
}

} // namespace

Mixer::~Mixer() {
    if (g_Current == this)
        g_Current = nullptr;
}

Mixer* Mixer::Current() {
    return g_Current;
}
void Mixer::SetCurrent(Mixer* mixer) {
    g_Current = mixer;
}
Mixer::SourceId Mixer::NewSourceId() {
    return g_NextSourceId.fetch_add(1);
}

// Prefers a free slot, then the oldest fading voice, then the oldest one-shot. Main voices that
// are not stopping are never taken, so the result is null when they fill the pool. The caller must
// hold the mutex and clear the slot.
Mixer::Voice* Mixer::Allocate() {
    Voice* oldestStopping = nullptr;
    Voice* oldestOneShot = nullptr;
    for (Voice& v : m_Voices) {
        if (!v.clip)
            return &v;
        if (v.stopping && (!oldestStopping || v.serial < oldestStopping->serial))
            oldestStopping = &v;
        if (v.oneShot && (!oldestOneShot || v.serial < oldestOneShot->serial))
            oldestOneShot = &v;
    }
    return oldestStopping ? oldestStopping : oldestOneShot;
}

Mixer::Voice* Mixer::MainVoice(SourceId source) {
    for (Voice& v : m_Voices)
        if (v.clip && v.main && v.source == source)
            return &v;
    return nullptr;
}

bool Mixer::Play(SourceId source, const AudioClip& clip, const SourceSettings& settings) {
    std::lock_guard lock(m_Mutex);
    if (Voice* old = MainVoice(source)) {
        // Dropping the main flag first keeps at most one main voice per source while the old one
        // fades under the new. In a full pool the old voice can itself be reclaimed, so a restart
        // still finds a slot.
        old->main = false;
        old->stopping = true;
    }
    Voice* v = Allocate();
    if (!v)
        return false;
    *v = Voice{};
    v->clip = &clip;
    v->source = source;
    v->serial = ++m_Serial;
    v->volume = Sanitise(settings.volume, 1.0f);
    v->mute = settings.mute;
    v->loop = settings.loop;
    v->main = true;
    // Starting at the target skips the ramp, so the clip's attack is heard in full.
    v->gain = v->target();
    return true;
}

bool Mixer::PlayOneShot(SourceId source, const AudioClip& clip, float volumeScale,
                        const SourceSettings& settings) {
    std::lock_guard lock(m_Mutex);
    Voice* v = Allocate();
    if (!v)
        return false;
    *v = Voice{};
    v->clip = &clip;
    v->source = source;
    v->serial = ++m_Serial;
    v->scale = Sanitise(volumeScale, 16.0f);
    v->volume = Sanitise(settings.volume, 1.0f);
    v->mute = settings.mute;
    v->oneShot = true;
    v->gain = v->target();
    return true;
}

void Mixer::Stop(SourceId source) {
    std::lock_guard lock(m_Mutex);
    for (Voice& v : m_Voices) {
        if (v.clip && v.source == source) {
            v.main = false;
            v.stopping = true;
        }
    }
}

void Mixer::SetPaused(SourceId source, bool paused) {
    std::lock_guard lock(m_Mutex);
    for (Voice& v : m_Voices)
        if (v.clip && v.source == source && !v.stopping)
            v.paused = paused;
}

void Mixer::Apply(SourceId source, const SourceSettings& settings) {
    std::lock_guard lock(m_Mutex);
    for (Voice& v : m_Voices) {
        if (!v.clip || v.source != source)
            continue;
        v.volume = Sanitise(settings.volume, 1.0f);
        v.mute = settings.mute;
        // One-shots and replaced main voices never take the loop flag, so they still end.
        if (v.main)
            v.loop = settings.loop;
    }
}

bool Mixer::IsPlaying(SourceId source) const {
    std::lock_guard lock(m_Mutex);
    for (const Voice& v : m_Voices)
        if (v.clip && v.main && v.source == source)
            return !v.paused;
    return false;
}

void Mixer::StopAll() {
    std::lock_guard lock(m_Mutex);
    for (Voice& v : m_Voices) {
        v.main = false;
        v.stopping = v.clip != nullptr;
    }
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(
        std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(m_Mutex);
    m_MasterVolume = Sanitise(volume, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(m_Mutex);
    return m_MasterVolume;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0)
        return;
    if (out)
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * CHANNELS, 0.0f);
    for (Voice& v : m_Voices) {
        if (!v.clip)
            continue;
        const std::int16_t* samples = v.clip->samples.data();
        // Moving on without output needs only the length, which a clip made for a run
        // without sound has without samples.
        const std::size_t size = out ? v.clip->samples.size() : v.clip->sampleCount();
        // With nothing to write and a steady gain, a voice only moves on: skip the samples.
        if (!out && v.gain == v.target() && v.gain != 0.0f && size > 0) {
            const std::size_t next = v.position + static_cast<std::size_t>(frames);
            if (next <= size)
                v.position = next;
            else if (v.loop)
                v.position = next % size;
            else
                v = Voice{};
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            float target = v.target();
            // Once silent, a stopped voice gives up its slot and a paused one holds its position;
            // a muted one falls through and keeps moving.
            if (v.gain == 0.0f && target == 0.0f) {
                if (v.stopping) {
                    v = Voice{};
                    break;
                }
                if (v.paused)
                    break;
            }
            // Checked before the read, so an empty clip is freed even when it loops.
            if (v.position >= size) {
                if (!v.loop || size == 0) {
                    v = Voice{};
                    break;
                }
                v.position = 0;
            }
            // The step is fixed, so a change of 1.0 takes about 220 samples (5 ms) and one of 0.5
            // half that. min and max land exactly on the target, which the equality tests above
            // rely on.
            if (v.gain != target)
                v.gain = target > v.gain ? std::min(target, v.gain + RAMP_STEP)
                                         : std::max(target, v.gain - RAMP_STEP);
            if (out) {
                const float s = static_cast<float>(samples[v.position]) * (v.gain / Pcm16::SCALE);
                out[2 * f] += s;
                out[2 * f + 1] += s;
            }
            ++v.position;
        }
    }
    // The master volume scales the sum before the clipper, so lowering it also brings loud
    // overlaps back under the knee.
    if (out)
        for (int i = 0; i < frames * CHANNELS; ++i)
            out[i] = SoftClip(out[i] * m_MasterVolume);
}

void Mixer::Mix(float* out, int frames) {
    std::lock_guard lock(m_Mutex);
    Render(out, frames);
}

void Mixer::Mix(int16_t* out, int frames) {
    constexpr int CHUNK = 256;
    float buffer[CHUNK * CHANNELS];
    // Held across all chunks, so no control call lands in the middle of a buffer; 600 frames
    // render as 256, 256 and 88.
    std::lock_guard lock(m_Mutex);
    for (int done = 0; done < frames; done += CHUNK) {
        int n = std::min(CHUNK, frames - done);
        Render(buffer, n);
        for (int i = 0; i < n * CHANNELS; ++i)
            out[done * CHANNELS + i] = static_cast<int16_t>(std::lround(buffer[i] * 32767.0f));
    }
}

void Mixer::Advance(int frames) {
    std::lock_guard lock(m_Mutex);
    Render(nullptr, frames);
}

void Mixer::OnFrameEnd() {
    if (m_DeviceActive || !World::Current())
        return;
    m_SilentBacklog += static_cast<double>(Time::unscaledDeltaTime()) * SAMPLE_RATE;
    // A long stall moves voices on by at most a second.
    m_SilentBacklog = std::min(m_SilentBacklog, static_cast<double>(SAMPLE_RATE));
    // The fraction stays for the next frame: 0.0125 s is 551.25 samples, so 551 are played and
    // 0.25 is kept. Dropping it would make silent clips run late.
    int frames = static_cast<int>(m_SilentBacklog);
    m_SilentBacklog -= frames;
    if (frames > 0)
        Advance(frames);
}

} // namespace engine
