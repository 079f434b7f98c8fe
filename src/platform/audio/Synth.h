// Makes clips from small JSON descriptions: notes (waveform, start, duration, pitch with an
// optional glide, gain, envelope, low-pass, vibrato, partials), tracks of notes on a step grid,
// and a clip-level gain, echo, reverb and exact loop length. Deterministic: noise comes from
// a fixed-seed generator of its own, never from the game's random source.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace engine {

// A description is one JSON object (times in seconds, frequencies in Hz or note names):
//   gain, loopLength            clip gain; an exact loop length, whatever rings past it
//                               sounds again from the start
//   echo {delay, feedback, mix}, reverb {time, mix, damp}
//   notes [{wave, start, duration, freq, to, gain, envelope {attack, decay, sustain,
//           release}, lowpass, lowpassTo, vibrato {rate, depth in semitones},
//           partials [[ratio, gain, decay?], ...]}]
//   tracks [{start, step, legato | duration, notes: "C5 - E5:2 C4+E4+G4", and any note
//            field but start, duration, freq and to}]
// A note holds for `duration`, then releases; decay is the time it takes to fall to
// the sustain level. The clip lasts until the last release plus the echo and reverb tails.
struct SynthResult {
    std::optional<AudioClip> clip;
    // Set when there is no clip: which field is wrong and why.
    std::string error;
};

class Synth {
public:
    static constexpr double MAX_SECONDS = 60.0;
    static constexpr double MIN_FREQUENCY = 20.0;
    static constexpr double MAX_FREQUENCY = 20000.0;

    static SynthResult Build(std::string name, std::string_view description);
    // The same checks and the same length, without the samples: for a run that plays
    // nothing aloud and needs only to know when each clip would end.
    static SynthResult MeasureOnly(std::string name, std::string_view description);
    // The frequency of a note name such as "A4", "C#5" or "Bb3" (A4 = 440 Hz); none when
    // the text is not a note name.
    static std::optional<double> NoteFrequency(std::string_view name);
};

// One clip made a piece at a time, for a page that must hand the browser back its thread
// between pieces: each Step renders one note, or one stretch of the echo or the reverb, and
// says whether any piece is left. The clip is the one Build makes (Build runs a job).
class SynthJob {
public:
    SynthJob(std::string name, std::string_view description);
    ~SynthJob();
    SynthJob(SynthJob&&) noexcept;
    SynthJob& operator=(SynthJob&&) noexcept;

    bool Step();
    // Once Step has said no more: the clip, or why there is none.
    SynthResult TakeResult();

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace engine
