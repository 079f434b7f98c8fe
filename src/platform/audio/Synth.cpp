/*
 * Turns a JSON description of notes, tracks and effects into one channel of samples, or into an
 * error text naming the field at fault. Parse checks the whole text and yields a Description,
 * Measure works out how long it renders and plays, and SynthJob then fills one float buffer piece
 * by piece: notes are mixed in, echo and reverb run over it in place, and Finish cuts and scales
 * it. Call Step until it returns false, then TakeResult; Build does this in one go, while
 * MeasureOnly stops after Measure. Jobs share nothing but the sine table, which is constant once
 * built.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr double SR = AudioClip::SAMPLE_RATE;
constexpr double PI = 3.14159265358979323846;
constexpr std::size_t MAX_NOTES = 4096;
// Also the size of the array in which RenderNoteAs keeps its partial states, so ParseNote must go
// on refusing longer lists.
constexpr std::size_t MAX_PARTIALS = 16;
// Seconds of note-partial rendering a description may ask for; bounds start-up work.
constexpr double MAX_VOICE_SECONDS = 1200.0;
// Shortest attack and release, so a note never starts or stops with a click.
constexpr double MIN_ATTACK = 0.001;
constexpr double MIN_RELEASE = 0.002;
// Parse mixes this with each note's index; RenderNoteAs falls back to it when a seed comes out as
// zero.
constexpr uint32_t NOISE_SEED = 0x6d2b79f5u;

// Carries a failure from anywhere in parsing or measuring up to the SynthJob constructor or
// MeasureOnly, which put the clip's name in front. It does not derive from std::exception, so both
// places need a catch clause of its own.
struct SynthError {
    std::string text;
};

// An empty `where` stands for the description as a whole and leaves out the prefix. Being noreturn
// lets functions such as ParseWave end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw SynthError{where.empty() ? what : where + ": " + what};
}

// Stream formatting drops trailing zeros, so a message shows 0.5 where std::to_string would give
// 0.500000.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One overtone of a note: `ratio` multiplies the note's frequency, so 2 sounds an octave above it.
struct Partial {
    double ratio = 1;
    double gain = 1;
    double decay = 0; // seconds of an extra exponential fade; 0 = none
};

// Times are in seconds and frequencies in Hz. The attack and decay run inside `duration`, and the
// release follows after it. A `lowpass` of 0 means no filter, and a `freqTo` equal to `freq` means
// no glide.
struct Note {
    Wave wave = Wave::Sine;
    double start = 0;
    double duration = 0;
    double freq = 440;
    double freqTo = 440;
    double gain = 1;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
    double lowpass = 0, lowpassTo = 0;
    double vibratoRate = 0, vibratoDepth = 0;
    std::vector<Partial> partials{Partial{}};
    uint32_t seed = NOISE_SEED;

    // A note at 1 s with duration 0.5 and release 0.05 ends at 1.55 s.
    double end() const { return start + duration + release; }
};

// A parsed description with its values checked. A `loopLength` of 0 marks a clip that does not
// loop; notes from tracks are already spread out into `notes`.
struct Description {
    double gain = 1;
    double loopLength = 0;
    bool hasEcho = false;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    bool hasReverb = false;
    double reverbTime = 0, reverbMix = 0, reverbDamp = 0.3;
    std::vector<Note> notes;
};

// The fields a note takes that a track passes on to each of its notes.
constexpr std::string_view NOTE_FIELDS[] = {"wave",      "gain",    "envelope", "lowpass",
                                            "lowpassTo", "vibrato", "partials"};

// Refuses fields nobody reads, so a misspelt name is reported instead of silently leaving a
// default in place. `obj` must already have passed Object, because iterator keys exist for JSON
// objects alone. `noteFields` additionally admits NOTE_FIELDS.
void CheckKeys(const Json& obj, const std::string& where,
               std::initializer_list<std::string_view> allowed, bool noteFields = false) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool known = std::find(allowed.begin(), allowed.end(), key) != allowed.end() ||
                     (noteFields && std::find(std::begin(NOTE_FIELDS), std::end(NOTE_FIELDS),
                                              key) != std::end(NOTE_FIELDS));
        if (!known)
            Fail(where, "unknown field \"" + key + "\"");
    }
}

const Json& Object(const Json& v, const std::string& where) {
    if (!v.is_object())
        Fail(where, "expected an object");
    return v;
}

// NaN compares false with both bounds and would slip through them, hence the separate finiteness
// test.
double Range(double v, const std::string& where, double lo, double hi) {
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(where, Num(v) + " is out of range " + Num(lo) + ".." + Num(hi));
    return v;
}

double NumberValue(const Json& v, const std::string& where, double lo, double hi) {
    if (!v.is_number())
        Fail(where, "expected a number");
    return Range(v.get<double>(), where, lo, hi);
}

// Reads one number field. Passing std::nullopt as `fallback` makes the field required; a given
// fallback is returned as it is, without the range check. The path in messages is the bare key at
// the top level and, say, "notes[2].gain" further down.
double Number(const Json& obj, const char* key, const std::string& where, double lo, double hi,
              std::optional<double> fallback) {
    std::string at = where.empty() ? key : where + "." + key;
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback)
            Fail(at, "missing");
        return *fallback;
    }
    return NumberValue(*it, at, lo, hi);
}

// Takes Hz or a note name. Both end in the same range check, so a well-formed name can still fail
// when its octave is too low or too high.
double Frequency(const Json& v, const std::string& where) {
    double f = 0;
    if (v.is_string()) {
        auto named = Synth::NoteFrequency(v.get<std::string>());
        if (!named)
            Fail(where, "\"" + v.get<std::string>() + "\" is not a note name (like C5 or F#4)");
        f = *named;
    } else if (v.is_number()) {
        f = v.get<double>();
    } else {
        Fail(where, "expected a frequency in Hz or a note name");
    }
    return Range(f, where, Synth::MIN_FREQUENCY, Synth::MAX_FREQUENCY);
}

Wave ParseWave(const Json& v, const std::string& where) {
    if (!v.is_string())
        Fail(where, "expected a waveform name");
    const std::string& s = v.get_ref<const std::string&>();
    static constexpr std::pair<std::string_view, Wave> WAVES[] = {{"sine", Wave::Sine},
                                                                  {"triangle", Wave::Triangle},
                                                                  {"square", Wave::Square},
                                                                  {"saw", Wave::Saw},
                                                                  {"noise", Wave::Noise}};
    for (const auto& [name, wave] : WAVES)
        if (s == name)
            return wave;
    Fail(where, "unknown waveform \"" + s + "\" (expected sine, triangle, square, saw or noise)");
}

// Builds one note from a JSON object, written directly in "notes" or put together by ParseTrack.
// The wave is read before the frequency because noise may leave "freq" out, while the other waves
// must have it.
Note ParseNote(const Json& v, const std::string& where) {
    Object(v, where);
    CheckKeys(v, where, {"start", "duration", "freq", "to"}, true);
    Note n;
    if (auto it = v.find("wave"); it != v.end())
        n.wave = ParseWave(*it, where + ".wave");
    n.start = Number(v, "start", where, 0, Synth::MAX_SECONDS, 0.0);
    n.duration = Number(v, "duration", where, 0.001, Synth::MAX_SECONDS, std::nullopt);
    if (auto it = v.find("freq"); it != v.end())
        n.freq = Frequency(*it, where + ".freq");
    else if (n.wave != Wave::Noise)
        Fail(where + ".freq", "missing");
    // Set before "to" is looked at, so a note without it keeps a constant pitch.
    n.freqTo = n.freq;
    if (auto it = v.find("to"); it != v.end())
        n.freqTo = Frequency(*it, where + ".to");
    n.gain = Number(v, "gain", where, 0, 4, 1.0);
    if (auto it = v.find("envelope"); it != v.end()) {
        std::string at = where + ".envelope";
        Object(*it, at);
        CheckKeys(*it, at, {"attack", "decay", "sustain", "release"});
        // The fallbacks are the defaults of Note, so an envelope may name just the parts it
        // changes.
        n.attack = Number(*it, "attack", at, 0, Synth::MAX_SECONDS, n.attack);
        n.decay = Number(*it, "decay", at, 0, Synth::MAX_SECONDS, n.decay);
        n.sustain = Number(*it, "sustain", at, 0, 1, n.sustain);
        n.release = Number(*it, "release", at, 0, Synth::MAX_SECONDS, n.release);
    }
    // Applied outside the envelope block and after the range checks: an attack of 0 is accepted
    // and becomes 0.001 s. Rendering divides by the release length, so that must stay above zero.
    n.attack = std::max(n.attack, MIN_ATTACK);
    n.release = std::max(n.release, MIN_RELEASE);
    if (v.contains("lowpass"))
        n.lowpass =
            Number(v, "lowpass", where, Synth::MIN_FREQUENCY, Synth::MAX_FREQUENCY, std::nullopt);
    // Equal cutoffs make the filter's step per sample exactly 1, which RenderNoteAs takes as no
    // glide.
    n.lowpassTo = n.lowpass;
    if (v.contains("lowpassTo")) {
        if (n.lowpass == 0)
            Fail(where + ".lowpassTo", "needs a lowpass to start from");
        n.lowpassTo =
            Number(v, "lowpassTo", where, Synth::MIN_FREQUENCY, Synth::MAX_FREQUENCY, std::nullopt);
    }
    if (auto it = v.find("vibrato"); it != v.end()) {
        std::string at = where + ".vibrato";
        Object(*it, at);
        CheckKeys(*it, at, {"rate", "depth"});
        n.vibratoRate = Number(*it, "rate", at, 0.1, 20, std::nullopt);
        n.vibratoDepth = Number(*it, "depth", at, 0, 2, std::nullopt);
    }
    if (auto it = v.find("partials"); it != v.end()) {
        std::string at = where + ".partials";
        if (!it->is_array() || it->empty() || it->size() > MAX_PARTIALS)
            Fail(at, "expected a list of 1.." + std::to_string(MAX_PARTIALS) +
                         " [ratio, gain] or [ratio, gain, decay] entries");
        // Drops the single plain partial a Note starts with, so a given list replaces it rather
        // than adding to it.
        n.partials.clear();
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& p = (*it)[i];
            std::string pat = at + "[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() < 2 || p.size() > 3)
                Fail(pat, "expected [ratio, gain] or [ratio, gain, decay]");
            Partial part;
            part.ratio = NumberValue(p[0], pat + " ratio", 0.01, 32);
            part.gain = NumberValue(p[1], pat + " gain", 0, 4);
            if (p.size() == 3)
                part.decay = NumberValue(p[2], pat + " decay", 0.001, Synth::MAX_SECONDS);
            n.partials.push_back(part);
        }
    }
    return n;
}

// A track is a line of notes on a grid: "C5 E5 - G5:2 C4+E4+G4". A token is a note name,
// a chord joined by '+', or '-' for a rest, with an optional ":steps" length. A note lasts
// its steps times the legato, or the track's fixed duration (for strums that ring on).
void ParseTrack(const Json& v, const std::string& where, std::vector<Note>& out) {
    // Each pitch becomes a JSON note that goes through ParseNote, so track notes obey the same
    // rules and limits as single ones. `t` is the running start time and moves on by whole grid
    // steps, whatever length the notes sound for.
    Object(v, where);
    CheckKeys(v, where, {"start", "step", "legato", "duration", "notes"}, true);
    double t = Number(v, "start", where, 0, Synth::MAX_SECONDS, 0.0);
    double step = Number(v, "step", where, 0.01, 10, std::nullopt);
    double legato = Number(v, "legato", where, 0.05, 4, 1.0);
    double fixed = Number(v, "duration", where, 0, Synth::MAX_SECONDS, 0.0);
    auto notesIt = v.find("notes");
    if (notesIt == v.end() || !notesIt->is_string())
        Fail(where + ".notes", "expected a text of note names");
    // CheckKeys has admitted only the grid's own fields and NOTE_FIELDS, so erasing the former
    // leaves exactly what each note inherits. A leftover "step" or "legato" would make ParseNote
    // fail on an unknown field.
    Json defaults = v;
    for (const char* key : {"start", "step", "legato", "duration", "notes"})
        defaults.erase(key);
    std::istringstream tokens(notesIt->get<std::string>());
    std::string token;
    for (int index = 0; tokens >> token; ++index) {
        std::string at = where + ".notes[" + std::to_string(index) + "] \"" + token + "\"";
        double steps = 1;
        std::string pitches = token;
        if (size_t colon = token.find(':'); colon != std::string::npos) {
            pitches = token.substr(0, colon);
            std::string count = token.substr(colon + 1);
            char* endPtr = nullptr;
            steps = std::strtod(count.c_str(), &endPtr);
            // strtod stops at the first character it cannot use, so "2x" is caught by the end
            // pointer. An empty count leaves that pointer at the terminator and needs its own
            // test. Text such as "inf" or "nan" does parse and is refused by Range.
            if (count.empty() || *endPtr != '\0')
                Fail(at, "expected a step count after ':'");
            Range(steps, at, 0.01, 64);
        }
        // A rest adds no note but still advances `t` below.
        if (pitches != "-") {
            std::istringstream chord(pitches);
            std::string pitch;
            while (std::getline(chord, pitch, '+')) {
                Json note = defaults;
                note["start"] = t;
                // With step 0.25, a length of 2 and legato 0.9 the note is held for 0.45 s, while
                // the next token starts 0.5 s later. The floor of 0.001 is the shortest duration
                // ParseNote accepts.
                note["duration"] = fixed > 0 ? fixed : std::max(0.001, steps * step * legato);
                note["freq"] = pitch;
                out.push_back(ParseNote(note, at));
                // `out` is the list shared by all notes and tracks, so the limit covers the whole
                // description. Testing inside the loop stops a long track early.
                if (out.size() > MAX_NOTES)
                    Fail(where, "more than " + std::to_string(MAX_NOTES) + " notes");
            }
        }
        t += steps * step;
    }
}

// Turns the JSON root into a Description or throws. Single notes come first and tracks are
// appended in order; that order sets each note's index and so its noise seed.
Description Parse(const Json& root) {
    Object(root, "description");
    CheckKeys(root, "", {"gain", "notes", "tracks", "echo", "reverb", "loopLength"});
    Description d;
    d.gain = Number(root, "gain", "", 0, 4, 1.0);
    if (root.contains("loopLength"))
        d.loopLength = Number(root, "loopLength", "", 0.05, Synth::MAX_SECONDS, std::nullopt);
    if (auto it = root.find("notes"); it != root.end()) {
        if (!it->is_array())
            Fail("notes", "expected a list of notes");
        // Tested before the loop so that an oversized list is refused without parsing its notes.
        if (it->size() > MAX_NOTES)
            Fail("notes", "more than " + std::to_string(MAX_NOTES) + " notes");
        for (std::size_t i = 0; i < it->size(); ++i)
            d.notes.push_back(ParseNote((*it)[i], "notes[" + std::to_string(i) + "]"));
    }
    if (auto it = root.find("tracks"); it != root.end()) {
        if (!it->is_array())
            Fail("tracks", "expected a list of tracks");
        for (std::size_t i = 0; i < it->size(); ++i)
            ParseTrack((*it)[i], "tracks[" + std::to_string(i) + "]", d.notes);
    }
    if (d.notes.empty())
        Fail("", "no notes");
    if (d.notes.size() > MAX_NOTES)
        Fail("", "more than " + std::to_string(MAX_NOTES) + " notes");
    if (auto it = root.find("echo"); it != root.end()) {
        Object(*it, "echo");
        CheckKeys(*it, "echo", {"delay", "feedback", "mix"});
        d.hasEcho = true;
        d.echoDelay = Number(*it, "delay", "echo", 0.01, 1, std::nullopt);
        d.echoFeedback = Number(*it, "feedback", "echo", 0, 0.8, 0.3);
        d.echoMix = Number(*it, "mix", "echo", 0, 1, 0.3);
    }
    if (auto it = root.find("reverb"); it != root.end()) {
        Object(*it, "reverb");
        CheckKeys(*it, "reverb", {"time", "mix", "damp"});
        d.hasReverb = true;
        d.reverbTime = Number(*it, "time", "reverb", 0.05, 10, std::nullopt);
        d.reverbMix = Number(*it, "mix", "reverb", 0, 1, 0.25);
        d.reverbDamp = Number(*it, "damp", "reverb", 0, 0.95, 0.3);
    }
    // The note count alone does not bound the work, since a note costs its sounding time for each
    // partial: 1 s with a release of 0.05 and four partials counts as 4.2 note-seconds.
    double voiceSeconds = 0;
    for (std::size_t i = 0; i < d.notes.size(); ++i) {
        // The seed depends on nothing but the index, so a description gives the same noise at each
        // build while its notes differ from one another. Adding a note in front changes the noise
        // of those behind it.
        d.notes[i].seed = NOISE_SEED ^ static_cast<uint32_t>((i + 1) * 0x9e3779b9u);
        voiceSeconds += (d.notes[i].duration + d.notes[i].release) *
                        static_cast<double>(d.notes[i].partials.size());
    }
    if (voiceSeconds > MAX_VOICE_SECONDS)
        Fail("", "too much to synthesise (" + Num(voiceSeconds) + " note-seconds, at most " +
                     Num(MAX_VOICE_SECONDS) + ")");
    return d;
}

// Seconds the echo rings on after its input ends. With feedback 0.3, ln 0.001 / ln 0.3 is 5.74,
// rounded up to 6 repeats; one more delay is added, so a delay of 0.2 s gives 1.4 s. Zero feedback
// is handled apart, as its logarithm is infinite.
double EchoTail(const Description& d) {
    if (!d.hasEcho || d.echoMix == 0)
        return 0;
    // Repeats until they fall below -60 dB.
    double repeats = d.echoFeedback > 0 ? std::ceil(std::log(0.001) / std::log(d.echoFeedback)) : 1;
    return d.echoDelay * (repeats + 1);
}

// One period in 4096 steps plus a closing entry, so that Sine can read the entry after the last
// step without wrapping. Built on the first call; C++ guards the set-up of a local static when
// several threads arrive together.
const std::array<float, 4097>& SineTable() {
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(std::sin(2.0 * PI * static_cast<double>(i) / 4096.0));
        return t;
    }();
    return table;
}

// Interpolates linearly between two table entries. `phase` is in periods and must lie in 0 up to
// but not including 1, as the index is not checked: 0.25 gives entry 1024, the peak.
inline double Sine(double phase) {
    const auto& table = SineTable();
    double x = phase * 4096.0;
    int i = static_cast<int>(x);
    double frac = x - i;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Smooths the step of a square or saw wave across one sample, which removes most aliasing.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One sample of a wave at `phase` (0 to 1). The triangle has no jump and needs no PolyBlep. The
// square jumps up at 0 and down at 0.5, so it takes two corrections, the second on a phase shifted
// by half a period. The last branch draws a saw; noise is made in RenderNoteAs.
template <Wave W> inline double Oscillator(double phase, double dt) {
    if constexpr (W == Wave::Sine) {
        return Sine(phase);
    } else if constexpr (W == Wave::Triangle) {
        return 4.0 * std::abs(phase - 0.5) - 1.0;
    } else if constexpr (W == Wave::Square) {
        double shifted = phase + 0.5;
        if (shifted >= 1.0)
            shifted -= 1.0;
        return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
    } else {
        return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    }
}

// Adds one note to `out`, which must already have its full length. The wave is a template
// parameter so that the loop over the samples does not choose it anew each time.
template <Wave W> void RenderNoteAs(const Note& n, std::vector<float>& out) {
    const std::size_t first = static_cast<std::size_t>(std::lround(n.start * SR));
    const std::size_t count = static_cast<std::size_t>(std::lround((n.duration + n.release) * SR));
    const std::size_t gateSamples = static_cast<std::size_t>(std::lround(n.duration * SR));
    const std::size_t attackSamples = static_cast<std::size_t>(std::lround(n.attack * SR));
    // After `decay` seconds the level has fallen to e^-5, about 0.7 percent, which is as good as
    // the sustain level. Without a decay the factor is 0, and the level drops to the sustain after
    // a single sample.
    const double decayStep = n.decay > 0 ? std::exp(-5.0 / (n.decay * SR)) : 0.0;
    const double releaseSamples = n.release * SR;
    // Pitch and cutoff glide exponentially over the note's duration, then hold.
    const double glideStep = std::pow(n.freqTo / n.freq, 1.0 / std::max(1.0, n.duration * SR));
    const double cutoffStep =
        n.lowpass > 0 ? std::pow(n.lowpassTo / n.lowpass, 1.0 / std::max(1.0, n.duration * SR))
                      : 1.0;
    const double vibratoInc = n.vibratoRate / SR;
    // Turns semitones into a natural logarithm of the frequency ratio, the form the vibrato step
    // below works with.
    const double vibratoAmount = n.vibratoDepth / 12.0 * std::log(2.0);
    const double nyquistSafe = SR * 0.45;
    // Highest frequency the note can reach. At the deepest vibrato of 2 semitones the factor below
    // peaks at about 1.122, and the margin here allows 1.173.
    const double topFreq = std::max(n.freq, n.freqTo) * (1.0 + vibratoAmount * 1.5);

    struct PartialState {
        double step, gain, fade, level, phase; // step: phase advance per Hz
    };
    std::array<PartialState, MAX_PARTIALS> parts{};
    std::size_t partCount = 0;
    for (const Partial& p : n.partials) {
        // A partial that would come too near half the sample rate at the note's highest pitch is
        // left out for the whole note. This also keeps the phase advance below 0.45, so
        // subtracting 1 once is enough to wrap the phase. Noise has no pitch and skips the test.
        if (W != Wave::Noise && topFreq * p.ratio > nyquistSafe)
            continue;
        double fade = p.decay > 0 ? std::exp(-1.0 / (p.decay * SR)) : 1.0;
        parts[partCount++] = {p.ratio / SR, p.gain, fade, 1.0, 0.0};
        // Noise uses the gain and fade of its first partial; more of them would just add more
        // noise.
        if (W == Wave::Noise)
            break;
    }
    // A note whose partials are all too high stays silent; it is not an error.
    if (partCount == 0)
        return;

    // The generator is built from shifts and xors, which would keep a zero state at zero for good.
    uint32_t rng = n.seed ? n.seed : NOISE_SEED;
    double freq = n.freq;
    double cutoff = n.lowpass;
    // Weight of the newest sample in the one-pole lowpass. It stays below 1 for any positive
    // cutoff, so the filter cannot overshoot its input.
    auto coefficient = [](double hz) {
        double w = 2.0 * PI * hz / SR;
        return w / (1.0 + w);
    };
    double smoothing = coefficient(cutoff);
    double filtered = 0;
    double decayLevel = 1.0;
    double held = 0;
    double vibratoPhase = 0;
    // Start and length are rounded separately and can add up to a sample more than the buffer
    // holds, so the end is clamped.
    const std::size_t last = std::min(out.size(), first + count);
    for (std::size_t i = 0; first + i < last; ++i) {
        double env;
        if (i < gateSamples) {
            if (i < attackSamples) {
                env = static_cast<double>(i) / static_cast<double>(attackSamples);
            } else {
                env = n.sustain + (1.0 - n.sustain) * decayLevel;
                decayLevel *= decayStep;
            }
            // Remembers the level of the last held sample, so the release starts from there
            // without a jump, even when the note ends in the middle of its attack.
            held = env;
        } else {
            // Squaring makes the release fall quickly at first and settle gently: half-way
            // through, a quarter of the held level is left.
            double x = 1.0 - static_cast<double>(i - gateSamples) / releaseSamples;
            env = x > 0 ? held * x * x : 0.0;
        }

        double f = freq;
        if (vibratoAmount > 0) {
            double v = vibratoAmount * Sine(vibratoPhase);
            // Approximates exp(v) without its cost, so the pitch swings as far up as down in
            // semitones. For a depth of 1 the peak factor is 1.05943, against an exact 1.05946.
            // `freq` itself is left alone, so the glide goes on undisturbed.
            f *= 1.0 + v + v * v * 0.5;
            vibratoPhase += vibratoInc;
            if (vibratoPhase >= 1.0)
                vibratoPhase -= 1.0;
        }
        if (i < gateSamples)
            freq *= glideStep;

        double s = 0;
        if constexpr (W == Wave::Noise) {
            rng ^= rng << 13;
            rng ^= rng >> 17;
            rng ^= rng << 5;
            // Maps the 32-bit state to the range from -1 to just below 1.
            s = static_cast<double>(rng) / 2147483648.0 - 1.0;
            s *= parts[0].gain * parts[0].level;
            parts[0].level *= parts[0].fade;
        } else {
            for (std::size_t k = 0; k < partCount; ++k) {
                PartialState& p = parts[k];
                double dt = f * p.step;
                s += p.gain * p.level * Oscillator<W>(p.phase, dt);
                p.level *= p.fade;
                p.phase += dt;
                if (p.phase >= 1.0)
                    p.phase -= 1.0;
            }
        }
        if (cutoff > 0) {
            filtered += smoothing * (s - filtered);
            s = filtered;
            // The weight is worked out again just while the cutoff moves, which saves a division
            // per sample for a fixed filter.
            if (i < gateSamples && cutoffStep != 1.0) {
                cutoff *= cutoffStep;
                smoothing = coefficient(cutoff);
            }
        }
        // Adds to what is there, as notes overlap in the shared buffer.
        out[first + i] += static_cast<float>(s * env * n.gain);
    }
}

// Picks the instance of RenderNoteAs for the note's wave. A new wave needs a case here, an entry
// in ParseWave and a branch in Oscillator, whose last branch would otherwise draw it as a saw.
void RenderNote(const Note& n, std::vector<float>& out) {
    switch (n.wave) {
    case Wave::Sine:
        return RenderNoteAs<Wave::Sine>(n, out);
    case Wave::Triangle:
        return RenderNoteAs<Wave::Triangle>(n, out);
    case Wave::Square:
        return RenderNoteAs<Wave::Square>(n, out);
    case Wave::Saw:
        return RenderNoteAs<Wave::Saw>(n, out);
    case Wave::Noise:
        return RenderNoteAs<Wave::Noise>(n, out);
    }
}

// The effects run in place, one sample at a time, keeping only their delay lines: a second
// buffer as long as the clip would double the memory taken while the music is made. Each
// runs over the buffer in stretches, keeping its state between them.
class Echo {
public:
    // `size` must be the length of the buffer later given to Run: the rings are allocated just
    // when the delay fits inside it, and Run makes the same test.
    Echo(const Description& d, std::size_t size)
        : m_Delay(static_cast<std::size_t>(std::lround(d.echoDelay * SR))),
          m_Feedback(static_cast<float>(d.echoFeedback)), m_Mix(static_cast<float>(d.echoMix)) {
        if (m_Delay > 0 && m_Delay < size) {
            m_Dry.assign(m_Delay, 0.0f);
            m_Wet.assign(m_Delay, 0.0f);
        }
    }

    // Stretches must follow each other without gaps from sample 0, since `m_Pos` carries over
    // between calls and `i` is compared with the delay as a position in the whole clip.
    void Run(std::vector<float>& buf, std::size_t from, std::size_t to) {
        if (m_Delay == 0 || m_Delay >= buf.size()) {
            // Nothing echoes inside the clip; a zero delay feeds back on itself at once.
            if (m_Delay == 0)
                for (std::size_t i = from; i < to; ++i)
                    buf[i] += m_Mix * buf[i];
            return;
        }
        // The dry input and the echo `delay` samples back, in rings of that length.
        for (std::size_t i = from; i < to; ++i) {
            const float in = buf[i];
            // The slot at `m_Pos` still holds the values from one delay ago, so it is read before
            // being overwritten. A single sample of 1 with feedback 0.5 and mix 0.3 returns as 0.3
            // after one delay and 0.15 after two.
            const float echo = i >= m_Delay ? m_Dry[m_Pos] + m_Feedback * m_Wet[m_Pos] : 0.0f;
            m_Dry[m_Pos] = in;
            m_Wet[m_Pos] = echo;
            buf[i] = in + m_Mix * echo;
            if (++m_Pos == m_Delay)
                m_Pos = 0;
        }
    }

private:
    std::size_t m_Delay;
    float m_Feedback;
    float m_Mix;
    std::vector<float> m_Dry, m_Wet;
    std::size_t m_Pos = 0;
};

// A small mono reverb: four damped feedback combs in parallel, then two all-passes.
class Reverb {
public:
    // Sound passes a comb's line time / delay times within the reverb time, and the feedback is
    // chosen so that these passes together lower it to a thousandth. For 29.7 ms and a time of 1 s
    // that is 10^-0.0891, about 0.81. The unequal lengths keep the combs' repeats from falling
    // together.
    explicit Reverb(const Description& d) : m_Damp(d.reverbDamp), m_Mix(d.reverbMix) {
        static constexpr double COMB_MS[] = {29.7, 37.1, 41.1, 43.7};
        static constexpr double ALLPASS_MS[] = {5.0, 1.7};
        for (size_t c = 0; c < m_Combs.size(); ++c) {
            const double ms = COMB_MS[c];
            m_Combs[c].line.assign(static_cast<std::size_t>(ms * SR / 1000.0), 0.0f);
            m_Combs[c].feedback = std::pow(10.0, -3.0 * (ms / 1000.0) / d.reverbTime);
        }
        for (size_t a = 0; a < m_Passes.size(); ++a)
            m_Passes[a].line.assign(static_cast<std::size_t>(ALLPASS_MS[a] * SR / 1000.0), 0.0f);
    }

    void Run(std::vector<float>& buf, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            float wet = 0.0f;
            for (Comb& c : m_Combs) {
                double y = c.line[c.pos];
                // A lowpass inside the feedback loop: each pass loses more of the high
                // frequencies, as a `damp` nearer to 1 keeps more of the old value. At 0 the
                // sample passes unchanged.
                c.lp = y * (1.0 - m_Damp) + c.lp * m_Damp;
                c.line[c.pos] = static_cast<float>(buf[i] + c.lp * c.feedback);
                // A quarter from each of the four combs makes their average.
                wet += static_cast<float>(y * 0.25);
                if (++c.pos == c.line.size())
                    c.pos = 0;
            }
            // Each all-pass takes the previous one's output from `wet`, so they work in series.
            for (AllPass& a : m_Passes) {
                double delayed = a.line[a.pos];
                double x = wet;
                a.line[a.pos] = static_cast<float>(x + delayed * 0.5);
                wet = static_cast<float>(delayed - x * 0.5);
                if (++a.pos == a.line.size())
                    a.pos = 0;
            }
            // Written after the combs have run, because each of them reads the dry sample from
            // `buf[i]`.
            buf[i] += static_cast<float>(m_Mix) * wet;
        }
    }

private:
    // `line` is a ring in which `pos` marks the oldest sample, which is also the next slot to be
    // written; `lp` is the memory of the damping filter.
    struct Comb {
        std::vector<float> line;
        double feedback = 0;
        double lp = 0;
        std::size_t pos = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    double m_Damp;
    double m_Mix;
    std::array<Comb, 4> m_Combs;
    std::array<AllPass, 2> m_Passes;
};

// How long a clip renders (its notes and the echo and reverb tails) and how long it plays,
// in seconds; fails when the rendering would be too long.
struct Span {
    double rendered = 0;
    double length = 0;

    // Rounded up so that the last fraction of a sample has room. The played length is rounded to
    // nearest and is never larger, as `rendered` is at least `length`.
    std::size_t renderedSamples() const {
        return static_cast<std::size_t>(std::ceil(rendered * SR));
    }
    std::size_t lengthSamples() const { return static_cast<std::size_t>(std::lround(length * SR)); }
};

// The tails are added together because the reverb also hears the echo's last repeats. For a loop
// of 4 s whose notes end at 4.5 s with a reverb of 1 s, 5.5 s are rendered and 4 s are played;
// without the loop both are 5.5 s.
Span Measure(const Description& d) {
    double notesEnd = 0;
    for (const Note& n : d.notes)
        notesEnd = std::max(notesEnd, n.end());
    double tail = EchoTail(d) + (d.hasReverb ? d.reverbTime : 0.0);
    Span span;
    span.rendered = (d.loopLength > 0 ? std::max(d.loopLength, notesEnd) : notesEnd) + tail;
    span.length = d.loopLength > 0 ? d.loopLength : span.rendered;
    if (span.rendered > Synth::MAX_SECONDS)
        Fail("", "the clip would be " + Num(span.rendered) + " s long with its tails (at most " +
                     Num(Synth::MAX_SECONDS) + " s)");
    return span;
}

// Samples an effect runs over in one piece of a job.
constexpr std::size_t EFFECT_STRETCH = 32768;

} // namespace

// The clip being made: its notes one at a time, then the echo and the reverb a stretch at a
// time, then the loop folded and the gain applied.
struct SynthJob::State {
    // The order matters, since After compares stages with <=.
    enum class Stage { Notes, Echo, Reverb, Finish, Done };

    std::string name;
    Description d;
    Span span;
    std::vector<float> buf;
    // Starting at Done means that a job whose description failed has nothing to do: Step returns
    // false at once and the error is waiting in `result`.
    Stage stage = Stage::Done;
    // Index of the next note during Notes and position of the next sample during the effects; Step
    // sets it back to 0 at each change of stage.
    std::size_t next = 0;
    // The effects are made when their stage begins, so their delay lines take no memory while the
    // notes are rendered.
    std::optional<Echo> echo;
    std::optional<Reverb> reverb;
    SynthResult result;

    // The stage after `done`, skipping the effects the clip does not have.
    Stage After(Stage done) const {
        if (done == Stage::Notes && d.hasEcho)
            return Stage::Echo;
        // True after Notes as well as after Echo, so a clip without an echo still gets its reverb.
        if (done <= Stage::Echo && d.hasReverb)
            return Stage::Reverb;
        return Stage::Finish;
    }

    void Finish() {
        AudioClip clip;
        clip.name = name;
        const std::size_t size = span.lengthSamples();
        // The modulo also folds tails longer than the loop: with 1000 samples in the loop, sample
        // 2100 is added to sample 100. A size of 0 would make it divide by zero.
        if (d.loopLength > 0 && size > 0) {
            // Whatever rings past the loop point sounds again from its start, so the loop
            // plays on without a seam. Folded in place, then cut to the loop's length.
            for (std::size_t i = size; i < buf.size(); ++i)
                buf[i % size] += buf[i];
        }
        buf.resize(size, 0.0f);
        // The overall gain comes last, so it scales notes, effects and folded tail alike.
        for (float& s : buf)
            s *= static_cast<float>(d.gain);
        // Copied rather than moved: after the cut, `buf` still holds the memory of the whole
        // rendering, which is given back just below.
        clip.samples.assign(buf.begin(), buf.end());
        buf.clear();
        buf.shrink_to_fit();
        result.clip = std::move(clip);
    }
};

// Parses and measures at once but renders nothing. It does not throw for a bad description; the
// reason goes into the result.
SynthJob::SynthJob(std::string name, std::string_view description)
    : m_State(std::make_unique<State>()) {
    State& s = *m_State;
    s.name = std::move(name);
    // With exceptions turned off, broken JSON comes back as a discarded value.
    Json root = Json::parse(description, nullptr, false);
    if (root.is_discarded()) {
        s.result.error = s.name + ": not valid JSON";
        return;
    }
    try {
        s.d = Parse(root);
        s.span = Measure(s.d);
        s.buf.assign(s.span.renderedSamples(), 0.0f);
        // Set last, so that a failure in any line above, the allocation included, leaves the job
        // at Done.
        s.stage = State::Stage::Notes;
    } catch (const SynthError& e) {
        s.result.error = s.name + ": " + e.text;
    } catch (const std::exception& e) {
        s.result.error = s.name + ": " + e.what();
    }
}

// Defined here, where State is a complete type, as unique_ptr needs that to delete it. A
// moved-from job has no State left, so it may be assigned to or destroyed but not stepped.
SynthJob::~SynthJob() = default;
SynthJob::SynthJob(SynthJob&&) noexcept = default;
SynthJob& SynthJob::operator=(SynthJob&&) noexcept = default;

// Does one piece of work: a note, a stretch of an effect, a change of stage or the finish. True
// means there is more to do; false means the result is ready, be it a clip or an error.
bool SynthJob::Step() {
    using Stage = State::Stage;
    State& s = *m_State;
    switch (s.stage) {
    case Stage::Notes:
        if (s.next < s.d.notes.size()) {
            RenderNote(s.d.notes[s.next++], s.buf);
            return true;
        }
        s.stage = s.After(Stage::Notes);
        s.next = 0;
        return true;
    case Stage::Echo:
    case Stage::Reverb: {
        if (s.stage == Stage::Echo && !s.echo)
            s.echo.emplace(s.d, s.buf.size());
        if (s.stage == Stage::Reverb && !s.reverb)
            s.reverb.emplace(s.d);
        // The last stretch is cut at the end of the buffer, and reaching that end is what closes
        // the stage.
        const std::size_t to = std::min(s.buf.size(), s.next + EFFECT_STRETCH);
        if (s.stage == Stage::Echo)
            s.echo->Run(s.buf, s.next, to);
        else
            s.reverb->Run(s.buf, s.next, to);
        s.next = to;
        if (to == s.buf.size()) {
            s.stage = s.After(s.stage);
            s.next = 0;
        }
        return true;
    }
    case Stage::Finish:
        s.Finish();
        s.echo.reset();
        s.reverb.reset();
        s.stage = Stage::Done;
        return false;
    case Stage::Done:
        break;
    }
    return false;
}

// Moves the result out, so it is meant to be called once, after Step has returned false.
SynthResult SynthJob::TakeResult() {
    return std::move(m_State->result);
}

// Reads a letter in either case, an optional # or b, and an octave of one or two digits with an
// optional minus. Anything else gives no value. The pitch is not limited here; Frequency does
// that.
std::optional<double> Synth::NoteFrequency(std::string_view name) {
    static constexpr int SEMITONES[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty())
        return std::nullopt;
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = SEMITONES[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        // A flat may cross into the octave below without special care: Cb4 becomes -1, giving
        // number 59, the same as B3.
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    bool negative = i < name.size() && name[i] == '-';
    if (negative)
        ++i;
    // Refuses a name without an octave, such as "C" or "C-", and one with more than two characters
    // left.
    if (i >= name.size() || name.size() - i > 2)
        return std::nullopt;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative)
        octave = -octave;
    // Numbers semitones so that A4 is 69. C5 gives (5 + 1) * 12 + 0 = 72, three above it, and so
    // 523.25 Hz.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SynthResult Synth::Build(std::string name, std::string_view description) {
    SynthJob job(std::move(name), description);
    while (job.Step()) {
    }
    return job.TakeResult();
}

// Goes through the same Parse and Measure as a SynthJob, so it refuses the same descriptions with
// the same texts, but allocates no sample buffer. `silentLength` equals the number of samples the
// rendered clip would have. Changes to the error handling in the SynthJob constructor belong here
// too.
SynthResult Synth::MeasureOnly(std::string name, std::string_view description) {
    SynthResult result;
    Json root = Json::parse(description, nullptr, false);
    if (root.is_discarded()) {
        result.error = name + ": not valid JSON";
        return result;
    }
    try {
        const Description d = Parse(root);
        AudioClip clip;
        clip.name = name;
        clip.silentLength = Measure(d).lengthSamples();
        result.clip = std::move(clip);
    } catch (const SynthError& e) {
        result.error = name + ": " + e.text;
    } catch (const std::exception& e) {
        result.error = name + ": " + e.what();
    }
    return result;
}

} // namespace engine
