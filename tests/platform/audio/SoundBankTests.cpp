// The shipped sounds: every description builds, sounds, stays within full scale, keeps to
// its length budget, and the background loop has no seam; the bank finds them by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/res/Resources.h"

namespace {

using engine::AudioClip;

TEST(SoundBankTest, EveryShippedSoundBuildsAndStaysInRange) {
    std::set<std::string> names;
    for (const std::string& key : engine::Resources::Keys()) {
        if (!key.starts_with(engine::SoundBank::PREFIX))
            continue;
        std::string name = key.substr(engine::SoundBank::PREFIX.size());
        names.insert(name);
        engine::SynthResult r = engine::Synth::Build(name, *engine::Resources::LoadText(key));
        ASSERT_TRUE(r.clip) << r.error;
        float peak = 0;
        for (float s : r.clip->samples)
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.02f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        // A silent run takes the length from the description alone: to the sample the same.
        engine::SynthResult measured =
            engine::Synth::MeasureOnly(name, *engine::Resources::LoadText(key));
        ASSERT_TRUE(measured.clip) << measured.error;
        EXPECT_TRUE(measured.clip->samples.empty());
        EXPECT_EQ(measured.clip->sampleCount(), r.clip->sampleCount()) << name;
    }
    for (const char* expected :
         {"click", "place", "place_fail", "break_1", "break_2", "break_3", "break_4", "break_5",
          "praise_1", "praise_2", "praise_3", "lose", "spin", "collision", "background"})
        EXPECT_TRUE(names.count(expected)) << expected;
}

TEST(SoundBankTest, BankHoldsEverySoundByName) {
    engine::Log::SetEcho(false);
    EXPECT_TRUE(engine::SoundBank::LoadAll());
    EXPECT_TRUE(engine::SoundBank::LoadAll());
    const AudioClip* click = engine::SoundBank::Get("click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->name, "click");
    EXPECT_EQ(click, engine::SoundBank::Get("click"));

    // Sounds played many times in a row or per particle stay short; the music is a loop.
    ASSERT_TRUE(engine::SoundBank::Get("spin") && engine::SoundBank::Get("collision"));
    EXPECT_LE(engine::SoundBank::Get("spin")->length(), 0.1f);
    EXPECT_LE(engine::SoundBank::Get("collision")->length(), 0.05f);
    const AudioClip* music = engine::SoundBank::Get("background");
    ASSERT_TRUE(music);
    EXPECT_GE(music->length(), 16.0f);
    EXPECT_LE(music->length(), 32.0f);
    // No seam: the step from the last sample back to the first is as small as any inside.
    const engine::Pcm16& s = music->samples;
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LT(std::abs(s.front() - s.back()), largestStep * 0.5f);
    EXPECT_LT(std::abs(s.front()), 0.05f);

    engine::Log::ClearRecent();
    EXPECT_EQ(engine::SoundBank::Get("no_such_sound"), nullptr);
    EXPECT_EQ(engine::SoundBank::Get("no_such_sound"), nullptr);
    auto lines = engine::Log::RecentLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("no sound named \"no_such_sound\"") !=
                                       std::string::npos;
                            }),
              1);
}

} // namespace
