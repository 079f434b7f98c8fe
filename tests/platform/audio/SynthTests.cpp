// The synthesiser: clip length, level and pitch of a plain note, determinism, note names,
// tails and exact loops, the errors a bad description gives, and a clip made a piece at a
// time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/Synth.h"

namespace {

using engine::AudioClip;
using engine::Synth;

// Turns seconds into sample indices, so SR / 10 is 0.1 s into a clip and the checks follow the
// clip rate if that changes.
constexpr int SR = AudioClip::SAMPLE_RATE;

// The largest distance from zero on either side. An empty clip gives 0, so a build that failed
// also misses a lower bound on the peak.
float Peak(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Builds a description that has to be valid. ASSERT_TRUE cannot be used in a function that returns
// a value, so a failure is recorded with its error and the caller goes on with an empty clip.
AudioClip BuildOk(const std::string& text) {
    engine::SynthResult r = Synth::Build("test", text);
    EXPECT_TRUE(r.clip) << r.error;
    return r.clip ? *r.clip : AudioClip{};
}

// The release follows the duration: 0.5 s held and 0.1 s of release make 0.6 s, right to within
// one sample. With sustain at 1 the held part keeps the full level, so the peak is the
// description's gain of 0.5.
TEST(SynthTest, PlainNoteHasItsLengthLevelAndPitch) {
    AudioClip clip = BuildOk(R"({"gain": 0.5, "notes": [{"wave": "sine", "freq": "A4",
        "duration": 0.5, "envelope": {"attack": 0.01, "sustain": 1, "release": 0.1}}]})");
    EXPECT_EQ(clip.name, "test");
    EXPECT_NEAR(clip.length(), 0.6, 1.0 / SR);
    EXPECT_NEAR(Peak(clip), 0.5f, 0.01f);
    // 440 Hz: two zero crossings a cycle over the held part (0.1 s .. 0.5 s).
    int crossings = 0;
    // Starts well after the 0.01 s attack and stops where the release begins. Each change of sign
    // between neighbours adds one: 0.4 s of 440 Hz is 176 cycles, so 352 crossings, give or take 2
    // for where the span cuts the wave.
    for (int i = SR / 10; i < SR / 2; ++i)
        crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
    EXPECT_NEAR(crossings, 2 * 440 * 0.4, 2);
    // The release has to come down to zero by the last sample, or the clip would end with a click.
    EXPECT_NEAR(clip.samples.back(), 0.0f, 1e-3f);
}

// Noise is the wave most likely to differ between builds: a generator seeded from the clock, or
// one carrying its state from the first build into the second, would fail here. The samples are
// compared exactly, with no tolerance.
TEST(SynthTest, SameDescriptionGivesTheSameSamples) {
    const std::string text = R"({"notes": [
        {"wave": "noise", "duration": 0.2, "lowpass": 3000, "lowpassTo": 500},
        {"wave": "saw", "freq": 220, "to": 330, "duration": 0.3, "gain": 0.3,
         "vibrato": {"rate": 5, "depth": 0.3}}], "reverb": {"time": 0.3}})";
    AudioClip a = BuildOk(text);
    AudioClip b = BuildOk(text);
    EXPECT_EQ(a.samples, b.samples);
    // Two silent or two empty clips would be equal as well, so the match counts only if there is
    // sound.
    EXPECT_GT(Peak(a), 0.05f);
}

TEST(SynthTest, NoteNames) {
    struct Case {
        const char* name;
        double hz;
    };
    // Equal temperament from A4 at 440 Hz: C5 is three semitones up, 440 * 2^(3/12) = 523.2511,
    // and Bb3 eleven down, 233.0819. The letter may be lower case and the octave negative. C-1
    // lies below the 20 Hz a description accepts, so that range is not applied to the name itself.
    for (Case c : {Case{"A4", 440.0}, Case{"C5", 523.2511}, Case{"c#5", 554.3653},
                   Case{"Bb3", 233.0819}, Case{"C-1", 8.1758}}) {
        auto f = Synth::NoteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 1e-3) << c.name;
    }
    // A letter past G, a missing octave, a missing letter, text after the octave and a three-digit
    // octave are all refused.
    for (const char* bad : {"", "H4", "C", "C#", "4", "C4x", "C123"})
        EXPECT_FALSE(Synth::NoteFrequency(bad)) << bad;
}

TEST(SynthTest, TailsTracksAndLoopsSetTheLength) {
    // The note alone takes 0.2 s and 0.1 s of release, 0.3 s, and the cases below add to that. For
    // the echo, 0.5^9 = 0.00195 is still above the 0.001 that -60 dB stands for and 0.5^10 =
    // 0.00098 is below it, hence ten repeats.
    const std::string note = R"("wave": "sine", "freq": 440, "duration": 0.2,
        "envelope": {"release": 0.1})";
    EXPECT_NEAR(BuildOk("{\"notes\": [{" + note + ", \"start\": 0.5}]}").length(), 0.8, 1e-4);
    // The reverb's time counts from the end of the release: 0.3 + 0.4 = 0.7 s.
    EXPECT_NEAR(BuildOk("{\"reverb\": {\"time\": 0.4}, \"notes\": [{" + note + "}]}").length(), 0.7,
                1e-4);
    // Echo repeats until below -60 dB: feedback 0.5 needs 10 repeats, plus the first.
    EXPECT_NEAR(
        BuildOk("{\"echo\": {\"delay\": 0.1, \"feedback\": 0.5}, \"notes\": [{" + note + "}]}")
            .length(),
        0.3 + 1.1, 1e-4);
    // A loop length overrides what the notes need: this note wants 0.3 s and the clip is still
    // 0.25 s.
    EXPECT_NEAR(BuildOk("{\"loopLength\": 0.25, \"notes\": [{" + note + "}]}").length(), 0.25,
                1e-4);
    // Steps of 0.25 s: C5 at 0, a rest, E5 for two steps from 0.5 s, then its release.
    EXPECT_NEAR(BuildOk(R"({"tracks": [{"step": 0.25, "notes": "C5 - E5:2", "wave": "sine",
        "envelope": {"release": 0.1}}]})")
                    .length(),
                1.1, 1e-4);
}

TEST(SynthTest, LoopCarriesItsTailOverTheSeam) {
    // The note is held from 0.5 s to exactly the loop's end at 1 s, so its whole 0.3 s release
    // falls past the end. Nothing else sounds before 0.5 s, so a level at the start can only be
    // that tail.
    AudioClip clip = BuildOk(R"({"loopLength": 1, "notes": [{"wave": "sine", "freq": 200,
        "start": 0.5, "duration": 0.5, "envelope": {"attack": 0.2, "release": 0.3}}]})");
    // Stops the test on a wrong size, because the lines below take iterators and the first and
    // last samples from the clip.
    ASSERT_EQ(clip.samples.size(), static_cast<size_t>(SR));
    // The release sounds again at the start, continuing from the last sample.
    EXPECT_GT(Peak(AudioClip{"", {clip.samples.begin(), clip.samples.begin() + SR / 10}}), 0.3f);
    // Neighbouring samples of a full-level sine differ by at most 2 * sin(pi * freq / SR). The
    // wrap from last to first must stay within that, with 1e-3 to spare.
    float seam = std::abs(clip.samples.front() - clip.samples.back());
    EXPECT_LT(seam, 2 * std::sin(3.1416f * 200 / SR) + 1e-3f);
}

TEST(SynthTest, BadDescriptionsFailWithAClearError) {
    // A complete, valid note. Cases that append to it are refused for the appended part alone.
    const std::string sine = R"("wave": "sine", "freq": 440, "duration": 0.1)";
    auto notes = [](const std::string& body) { return "{\"notes\": [{" + body + "}]}"; };
    // Each 59 s note is within the limit for one duration, but 200 of them ask for 11800 s of
    // sound, so the total amount of work is what gets refused.
    std::string manyLong = "{\"tracks\": [{\"step\": 0.01, \"duration\": 59, \"notes\": \"";
    for (int i = 0; i < 200; ++i)
        manyLong += "C5 ";
    manyLong += "\"}]}";
    struct Case {
        std::string text;
        std::string error;
    };
    // Each error names the path to the faulty field, such as notes[0].wave, and the cases hold
    // only the telling part of the text. Values valid alone can fail together: a start of 59.95
    // plus 0.1 s ends at 60.05 s, past the 60 s limit. Where a case uses substr(1), it drops the
    // opening brace so that another field can stand in front of the notes.
    const Case cases[] = {
        {"not json", "test: not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"notes": 3})", "notes: expected a list of notes"},
        {R"({"notes": []})", "no notes"},
        {R"({"notes": [null]})", "notes[0]: expected an object"},
        {R"({"notse": []})", "unknown field \"notse\""},
        {notes(R"("wave": "sinus", "freq": 440, "duration": 0.1)"),
         "notes[0].wave: unknown waveform \"sinus\""},
        {notes(R"("wave": 3, "freq": 440, "duration": 0.1)"), "expected a waveform name"},
        {notes(R"("wave": "sine", "freq": 440)"), "notes[0].duration: missing"},
        {notes(R"("wave": "sine", "freq": 440, "duration": "long")"),
         "duration: expected a number"},
        {notes(R"("wave": "sine", "freq": 440, "duration": 61)"), "61 is out of range"},
        {notes(R"("wave": "sine", "duration": 0.1)"), "notes[0].freq: missing"},
        {notes(R"("wave": "sine", "freq": 10, "duration": 0.1)"), "out of range 20..20000"},
        {notes(R"("wave": "sine", "freq": 25000, "duration": 0.1)"), "out of range 20..20000"},
        {notes(R"("wave": "sine", "freq": "C11", "duration": 0.1)"), "out of range 20..20000"},
        {notes(R"("wave": "sine", "freq": "X9", "duration": 0.1)"), "\"X9\" is not a note name"},
        {notes(R"("wave": "sine", "freq": [440], "duration": 0.1)"), "expected a frequency"},
        {notes(R"("wave": "sine", "freq": 440, "to": 5, "duration": 0.1)"), "notes[0].to"},
        {notes(sine + R"(, "start": -1)"), "start: -1 is out of range"},
        {notes(sine + R"(, "gain": 100)"), "gain: 100 is out of range"},
        {notes(sine + R"(, "durration": 1)"), "unknown field \"durration\""},
        {notes(sine + R"(, "envelope": {"sustain": 2})"), "envelope.sustain"},
        {notes(sine + R"(, "envelope": [1, 2])"), "envelope: expected an object"},
        {notes(sine + R"(, "lowpassTo": 500)"), "needs a lowpass"},
        {notes(sine + R"(, "vibrato": {"rate": 5})"), "vibrato.depth: missing"},
        {notes(sine + R"(, "partials": [[1]])"), "partials[0]: expected [ratio, gain]"},
        {notes(sine + R"(, "partials": [])"), "partials: expected a list"},
        {notes(sine + R"(, "start": 59.95)"), "at most 60 s"},
        {"{\"reverb\": {\"time\": 100}, " + notes(sine).substr(1), "reverb.time"},
        {"{\"echo\": {}, " + notes(sine).substr(1), "echo.delay: missing"},
        {R"({"tracks": [{"step": 0.1, "notes": "C5:x", "wave": "sine"}]})",
         "tracks[0].notes[0] \"C5:x\": expected a step count"},
        {R"({"tracks": [{"step": 0.1, "notes": "C5 Q5", "wave": "sine"}]})",
         "tracks[0].notes[1] \"Q5\".freq: \"Q5\" is not a note name"},
        {R"({"tracks": [{"step": 0.1, "notes": ["C5"]}]})", "tracks[0].notes: expected a text"},
        {R"({"tracks": [{"notes": "C5"}]})", "tracks[0].step: missing"},
        {manyLong, "too much to synthesise"},
        {notes(sine + R"(, "gain": 1e999)"), ""},
    };
    for (const Case& c : cases) {
        engine::SynthResult r = Synth::Build("test", c.text);
        EXPECT_FALSE(r.clip) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos)
            << "description: " << c.text << "\nerror: " << r.error;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the clip's name.
        EXPECT_EQ(r.error.rfind("test: ", 0), 0u) << r.error;
        // A run without sound only measures, and must refuse the same descriptions alike.
        engine::SynthResult measured = Synth::MeasureOnly("test", c.text);
        EXPECT_FALSE(measured.clip) << c.text;
        EXPECT_EQ(measured.error, r.error);
    }
}

// A page makes its music a piece at a time between animation frames: many small pieces, each
// job on its own (two made by turns are each what Build makes), and a bad description ends at
// once with its error.
TEST(SynthTest, AJobMakesTheClipInSmallPieces) {
    const std::string music = R"({"loopLength": 4, "echo": {"delay": 0.25, "feedback": 0.4,
        "mix": 0.3}, "reverb": {"time": 1.2, "mix": 0.2}, "tracks": [{"step": 0.5,
        "duration": 0.4, "notes": "C4 E4 G4 C5 G4 E4 C4 G3"}]})";
    // Unlike the music it has no loop and no echo, and it needs a different number of steps, so
    // one job goes on alone after the other has ended.
    const std::string chirp = R"({"notes": [{"wave": "saw", "freq": 220, "to": 880,
        "duration": 1.5}], "reverb": {"time": 0.5}})";
    engine::SynthJob a("music", music), b("chirp", chirp);
    int pieces = 0;
    bool moreA = true, moreB = true;
    // Step returns true while work is left. The && keeps a finished job from being stepped again,
    // and pieces counts only the first job's steps that returned true, not its last one.
    while (moreA || moreB) {
        if (moreA && (moreA = a.Step()))
            ++pieces;
        if (moreB)
            moreB = b.Step();
    }
    engine::SynthResult madeA = a.TakeResult(), madeB = b.TakeResult();
    ASSERT_TRUE(madeA.clip) << madeA.error;
    ASSERT_TRUE(madeB.clip) << madeB.error;
    // Cutting the work into pieces must not change a single sample, so whatever the echo and
    // reverb remember has to carry over from one piece to the next.
    EXPECT_EQ(madeA.clip->samples, BuildOk(music).samples);
    EXPECT_EQ(madeB.clip->samples, BuildOk(chirp).samples);
    // Eight notes, then the echo and the reverb over 5.2 s of samples in stretches.
    EXPECT_GT(pieces, 8 + 2 * 5);

    // A false from Step means finished or failed alike; only the result tells which, by a missing
    // clip and an error that carries the job's name.
    engine::SynthJob bad("bad", R"({"notes": [{"freq": 5}]})");
    EXPECT_FALSE(bad.Step());
    engine::SynthResult none = bad.TakeResult();
    EXPECT_FALSE(none.clip);
    EXPECT_NE(none.error.find("bad"), std::string::npos);
}

} // namespace
