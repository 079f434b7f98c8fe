// The mixer and the audio source: overlapping one-shots sum, stop and pause ramp out and
// keep their place, loops wrap, the voice pool gives up its oldest one-shot, loud overlaps
// are soft-clipped, and sources follow the object's lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::Mixer;

// Length of a fade in samples. Tests that need faded voices gone mix a few frames more than this.
constexpr int RAMP = Mixer::RAMP_SAMPLES;

// A flat level makes the output readable as a sum of gains, wherever in the clip a voice happens
// to be.
AudioClip Constant(float value, int samples) {
    return AudioClip{"constant", std::vector<float>(samples, value)};
}

// Sample i is i * step, so a sample tells where in the clip the voice was.
AudioClip Ramp(int samples, float step) {
    AudioClip clip{"ramp", {}};
    for (int i = 0; i < samples; ++i)
        clip.samples.push_back(static_cast<float>(i) * step);
    return clip;
}

// Every call to Mix moves the voices on by that many frames. Calls whose result is ignored are
// there to skip ahead, so removing or resizing one shifts all positions checked after it.
struct MixerTest : ::testing::Test {
    // Left channel of the next `frames` frames; checks the right one matches.
    std::vector<float> Mix(int frames) {
        // The mixer writes interleaved stereo, two floats for each frame: left at 2 * i, right at
        // 2 * i + 1.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer.Mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_EQ(out[2 * i], out[2 * i + 1]);
            left.push_back(out[2 * i]);
        }
        return left;
    }

    Mixer mixer;
    Mixer::SourceSettings settings;
};

TEST_F(MixerTest, OverlappingOneShotsOfOneClipSum) {
    AudioClip clip{"wave", {}};
    for (int i = 0; i < 2000; ++i)
        clip.samples.push_back(0.3f * std::sin(static_cast<float>(i) * 0.05f));
    ASSERT_TRUE(mixer.PlayOneShot(1, clip, 1.0f, settings));
    std::vector<float> out = Mix(300);
    ASSERT_TRUE(mixer.PlayOneShot(1, clip, 0.5f, settings));
    // With the first 300 frames this makes 300 + 4 * 512 = 2348, past frame 2300 where the second
    // shot ends, so the pool must be empty afterwards. Splitting the output into buffers also
    // checks that voices carry their place from one call to the next.
    for (int buffer = 0; buffer < 4; ++buffer) {
        std::vector<float> more = Mix(512);
        out.insert(out.end(), more.begin(), more.end());
    }
    for (size_t i = 0; i < out.size(); ++i) {
        float expected =
            (i < clip.samples.size() ? clip.samples[i] : 0.0f) +
            (i >= 300 && i - 300 < clip.samples.size() ? 0.5f * clip.samples[i - 300] : 0.0f);
        // At frame 300, for example, the first voice is at sample 300 and the second at its sample
        // 0 with half the gain. The peaks add up to at most 0.45, which passes without bending.
        ASSERT_NEAR(out[i], expected, 1e-6f) << "frame " << i;
    }
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// Levels are multiples of 1/32768, which clips keep exactly.
TEST_F(MixerTest, OneShotsPlayBesideTheMainClip) {
    AudioClip music = Constant(0.125f, 1000);
    AudioClip shot = Constant(0.25f, 50);
    settings.loop = true;
    ASSERT_TRUE(mixer.Play(7, music, settings));
    ASSERT_TRUE(mixer.PlayOneShot(7, shot, 1.0f, settings));
    // Music and shot together: 0.125 + 0.25.
    EXPECT_NEAR(Mix(1)[0], 0.375f, 1e-6f);
    Mix(100);
    EXPECT_TRUE(mixer.IsPlaying(7));
    // After 101 frames the 50-sample shot has run out and the music is alone again.
    EXPECT_NEAR(Mix(1)[0], 0.125f, 1e-6f);
    // The loop wraps and plays on.
    Mix(2000);
    EXPECT_TRUE(mixer.IsPlaying(7));
    EXPECT_NEAR(Mix(1)[0], 0.125f, 1e-6f);
}

TEST_F(MixerTest, ClipEndsUnlessLooping) {
    AudioClip ramp = Ramp(100, 0.001f);
    ASSERT_TRUE(mixer.Play(1, ramp, settings));
    EXPECT_TRUE(mixer.IsPlaying(1));
    std::vector<float> out = Mix(150);
    // The last sample of the clip, 99 * 0.001; the frame after it is exact silence.
    EXPECT_NEAR(out[99], 0.099f, 1e-6f);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(1));

    settings.loop = true;
    ASSERT_TRUE(mixer.Play(1, ramp, settings));
    out = Mix(250);
    // Two full rounds of 100 samples are over by frame 200, so frame 230 plays sample 30.
    EXPECT_NEAR(out[230], ramp.samples[30], 1e-6f);
    // 250 frames leave the loop at sample 50. Switching looping off lets the current round finish,
    // and its 50 remaining samples fit into the next 100 frames.
    settings.loop = false;
    mixer.Apply(1, settings);
    Mix(100);
    EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST_F(MixerTest, StopRampsOutEveryVoiceOfTheSource) {
    AudioClip clip = Constant(0.5f, 10000);
    mixer.Play(1, clip, settings);
    mixer.PlayOneShot(1, clip, 1.0f, settings);
    mixer.PlayOneShot(2, clip, 0.2f, settings);
    Mix(100);
    mixer.Stop(1);
    // The source counts as stopped at once, although its voices go on sounding until the ramp is
    // over.
    EXPECT_FALSE(mixer.IsPlaying(1));
    std::vector<float> out = Mix(RAMP + 10);
    // Before the stop the raw sum is 0.5 + 0.5 from source 1 and 0.5 * 0.2 from source 2, which
    // gives 1.1 as the ceiling.
    EXPECT_LE(out[0], 1.1f);
    for (int i = 1; i < RAMP + 10; ++i)
        ASSERT_LE(out[i], out[i - 1] + 1e-6f) << i;
    EXPECT_NEAR(out.back(), 0.1f, 1e-6f); // only source 2 is left
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST_F(MixerTest, PauseHoldsThePlaceAndPlayStartsOver) {
    AudioClip ramp = Ramp(20000, 1e-5f);
    mixer.Play(1, ramp, settings);
    Mix(1000);
    mixer.SetPaused(1, true);
    EXPECT_FALSE(mixer.IsPlaying(1));
    Mix(5000);
    EXPECT_EQ(Mix(1)[0], 0.0f);
    // A paused voice is silent but keeps its slot in the pool, which is what lets it resume from
    // its place.
    EXPECT_EQ(mixer.ActiveVoices(), 1);

    mixer.SetPaused(1, false);
    EXPECT_TRUE(mixer.IsPlaying(1));
    // One ramp to come back in and one at full level. The voice also moved on by a ramp while it
    // faded out, hence three ramps in the position below. Samples are 1e-5 apart, so the tolerance
    // allows a place about three samples off.
    std::vector<float> out = Mix(2 * RAMP);
    // Paused after ramping out from 1000; resumed, ramped in and ran on: about 1000 + 3 ramps.
    EXPECT_NEAR(out.back(), ramp.samples[1000 + 3 * RAMP - 1], 3e-5f);

    // Play on a source that is already playing starts again from sample 0 while the old voice
    // fades beside it. Until that fade ends the output is a mix of both, so the check waits RAMP +
    // 5 frames.
    mixer.Play(1, ramp, settings);
    out = Mix(RAMP + 5);
    EXPECT_NEAR(out.back(), ramp.samples[RAMP + 4], 1e-6f); // the old voice has faded
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST_F(MixerTest, VolumeAndMuteRampToTheirLevel) {
    AudioClip clip = Constant(0.375f, 5000);
    mixer.Play(1, clip, settings);
    settings.volume = 0.5f;
    mixer.Apply(1, settings);
    // The new level, 0.375 * 0.5, has to be reached by the last frame of the ramp.
    EXPECT_NEAR(Mix(RAMP)[RAMP - 1], 0.1875f, 1e-6f);
    settings.mute = true;
    mixer.Apply(1, settings);
    EXPECT_EQ(Mix(RAMP)[RAMP - 1], 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(1)); // muted sources play on silently
    // The master volume multiplies the source's own: 0.375 * 0.5 * 0.5 = 0.09375. It changes
    // together with the unmute, and a single ramp covers both.
    mixer.SetMasterVolume(0.5f);
    settings.mute = false;
    mixer.Apply(1, settings);
    EXPECT_NEAR(Mix(RAMP)[RAMP - 1], 0.09375f, 1e-6f);
}

// Each clip has its own level, 0.001 for the first, 0.002 for the second and so on, so the sum
// tells which voice is missing. One shot more than the pool holds is played, and each is still
// accepted.
TEST_F(MixerTest, FullPoolDropsTheOldestOneShot) {
    std::vector<AudioClip> clips;
    for (int i = 0; i <= Mixer::MAX_VOICES; ++i)
        clips.push_back(Constant(0.001f * static_cast<float>(i + 1), 1000));
    float sum = 0;
    for (int i = 0; i <= Mixer::MAX_VOICES; ++i) {
        ASSERT_TRUE(mixer.PlayOneShot(1, clips[i], 1.0f, settings));
        sum += clips[i].samples[0];
    }
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::MAX_VOICES);
    // The dropped shot is already absent from the first frame mixed.
    EXPECT_NEAR(Mix(1)[0], sum - clips[0].samples[0], 1e-5f);

    // Main clips are never dropped: with every voice a main clip, one-shots are refused.
    mixer.StopAll();
    // Stopped voices hold their slots until they have faded, so the pool is emptied before it is
    // filled with main clips.
    Mix(RAMP + 5);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i)
        ASSERT_TRUE(mixer.Play(static_cast<Mixer::SourceId>(100 + i), clips[i], settings));
    EXPECT_FALSE(mixer.PlayOneShot(1, clips[0], 1.0f, settings));
    // A new main clip is refused as well when there is no one-shot to give up its slot.
    EXPECT_FALSE(mixer.Play(1, clips[0], settings));
    EXPECT_TRUE(mixer.IsPlaying(100));
}

TEST_F(MixerTest, LoudOverlapsAreSoftClipped) {
    AudioClip loud = Constant(0.9f, 100);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i)
        mixer.PlayOneShot(1, loud, 1.0f, settings);
    EXPECT_LE(Mix(1)[0], 1.0f);
    mixer.StopAll();
    Mix(RAMP + 5);
    AudioClip fair = Constant(0.6f, 100);
    mixer.PlayOneShot(1, fair, 1.0f, settings);
    mixer.PlayOneShot(1, fair, 1.0f, settings);
    // Two shots of 0.6 make 1.2 before clipping. The result has to stay loud but below full scale.
    float bent = Mix(1)[0];
    EXPECT_GT(bent, 0.95f);
    EXPECT_LT(bent, 1.0f);
    mixer.StopAll();
    Mix(RAMP + 5);
    AudioClip quiet = Constant(0.5f, 100);
    mixer.PlayOneShot(1, quiet, 1.0f, settings);
    int16_t pcm[2];
    mixer.Mix(pcm, 1);
    // A level of 0.5 lies under the bend and comes through unchanged: 0.5 * 32767 = 16383.5, which
    // lround takes to 16384.
    EXPECT_EQ(pcm[0], static_cast<int16_t>(std::lround(0.5f * 32767)));
    EXPECT_EQ(pcm[1], pcm[0]);
}

// Makes its own mixer the current one, so the sources play through it, and adds it to the world's
// frame systems, so stepping the world drives it. The mixer is declared before the world and
// outlives it; the destructor puts the previous mixer back for later tests.
struct AudioSourceTest : ::testing::Test {
    AudioSourceTest() {
        previous = Mixer::Current();
        Mixer::SetCurrent(&mixer);
        t.world.AddFrameSystem(&mixer);
    }
    ~AudioSourceTest() override {
        t.world.RemoveFrameSystem(&mixer);
        Mixer::SetCurrent(previous);
    }
    engine::AudioSource* NewSource() {
        return t.world.CreateGameObject("speaker")->AddComponent<engine::AudioSource>();
    }

    AudioClip clip = Constant(0.25f, AudioClip::SAMPLE_RATE / 2);
    Mixer mixer;
    Mixer* previous = nullptr;
    test::TestWorld t;
};

TEST_F(AudioSourceTest, PlaysStopsAndOverlapsOneShots) {
    engine::AudioSource* source = NewSource();
    source->Play();
    EXPECT_FALSE(source->isPlaying()); // no clip yet
    source->SetClip(&clip);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(clip, 0.5f);
    source->PlayOneShot(clip, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The looping main clip and two one-shots of the same clip, each with its own voice.
    EXPECT_EQ(mixer.ActiveVoices(), 3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesFallSilent) {
    engine::AudioSource* source = NewSource();
    source->SetClip(&clip);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Play on a disabled source starts nothing and logs a warning instead.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(engine::Log::Contains("Play on a disabled source on \"speaker\""));

    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(clip);
    t.world.Destroy(&source->gameObject());
    // The destroyed object goes away with the step; the mixing after it runs past the fade, so
    // that no voice of the source may remain.
    t.Step();
    std::vector<float> out(2 * (RAMP + 5));
    mixer.Mix(out.data(), RAMP + 5);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, WithoutADeviceClipsEndByTheFrameClock) {
    engine::AudioSource* source = NewSource();
    source->SetClip(&clip); // half a second
    source->Play();
    // The clip lasts half a second: it has to be playing after 25 frames and be over after 33.
    t.Step(25);
    EXPECT_TRUE(source->isPlaying());
    t.Step(8);
    EXPECT_FALSE(source->isPlaying());

    // A clip that has only its length (a run without sound) ends at the same frame, also
    // when a volume change ramps while it plays.
    AudioClip lengthOnly{"measured", {}, clip.sampleCount()};
    // This clip has no samples, just the sample count of the other one, so its end must come from
    // the count and not from the data.
    source->SetClip(&lengthOnly);
    source->Play();
    source->SetVolume(0.5f);
    t.Step(25);
    EXPECT_TRUE(source->isPlaying());
    t.Step(8);
    EXPECT_FALSE(source->isPlaying());

    // With an active device the frame clock must leave the voices alone. Nothing mixes here, so
    // after 60 frames, well past the 33 that ended the clip before, it is still playing.
    mixer.SetDeviceActive(true);
    source->Play();
    t.Step(60);
    EXPECT_TRUE(source->isPlaying()); // the device, not the frame, moves it on
}

} // namespace
