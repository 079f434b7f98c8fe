// The sound manager: which breaking clip a line count plays, the voice pick, and the sound
// switch (missing means on, anything but 1 means off, the music stops either way).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/Consts.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "sound/SoundManager.h"
#include "support/TestWorld.h"

namespace {

using Orvo::SoundManager;

// Plays sounds through a real SoundManager in a test world and counts, by clip name, what it
// started. The fixture makes its own mixer current and wires three audio sources and a set of
// clips into the manager; the clips differ in name alone, since plays are looked up by name. Tests
// compare one clip's count with the total, so that a wrong extra sound shows, and turn the switch
// through the stored preferences.
engine::AudioClip Clip(std::string name) {
    return engine::AudioClip{std::move(name), std::vector<float>(44100, 0.1f)};
}

struct SoundManagerTest : ::testing::Test {
    SoundManagerTest() {
        // The current mixer is shared by the whole process, so the one found here is put back in
        // the destructor; later tests would otherwise be left with a pointer to a destroyed mixer.
        previous = engine::Mixer::Current();
        engine::Mixer::SetCurrent(&mixer);
        engine::GameObject* go = t.world.CreateGameObject("SoundManager");
        sound = go->AddComponent<SoundManager>();
        auto source = [&](const char* name) {
            return t.world.CreateGameObject(name, &go->transform())
                ->AddComponent<engine::AudioSource>();
        };
        sound->m_BackgroundSource = source("Music");
        sound->m_SFXSource = source("Effects");
        sound->m_BackupSFXSource = source("Voices");
        sound->m_BackgroundClip = &music;
        sound->m_ClickClip = &click;
        sound->m_PlacedBlockClip = &placed;
        sound->m_PlacedFailedClip = &failed;
        sound->m_BreakBlockClip = &single;
        sound->m_HighscoreClip = &best;
        sound->m_LoseClip = &lose;
        sound->m_BrokenBlockCollisionClip = &collision;
        sound->m_SpinClip = &spin;
        // The manager keeps pointers into the vectors, so breaks and voices must not grow or be
        // reassigned after this point.
        for (const engine::AudioClip& c : breaks)
            sound->m_BreakMultipleBlocksClipArray.push_back(&c);
        for (const engine::AudioClip& c : voices)
            sound->m_VoiceClipArray.push_back(&c);
    }
    ~SoundManagerTest() override { engine::Mixer::SetCurrent(previous); }

    // Sums the plays over the fixture's 17 clip names. A clip added to the fixture belongs in this
    // list too, or its plays go unnoticed by the checks on the total.
    int Total() const {
        int n = 0;
        for (const char* name :
             {"music", "click", "placed", "failed", "single", "best", "lose", "collision", "spin",
              "b1", "b2", "b3", "b4", "b5", "v1", "v2", "v3"})
            n += sound->playCount(name);
        return n;
    }
    void PlayEverything() const {
        sound->PlayBackground();
        sound->PlayClick();
        sound->PlayChooseBlock();
        sound->PlayPlacedBlock();
        sound->PlayPlacedFailed();
        sound->PlayBreakMultipleBlocks(2);
        sound->PlayBreakSingleBlock();
        sound->PlayLose();
        sound->PlayHighscore();
        sound->PlaySpin();
        sound->PlayParticleCollision();
        sound->PlayVoice();
    }

    engine::Mixer mixer;
    engine::Mixer* previous = nullptr;
    test::TestWorld t;
    engine::AudioClip music = Clip("music"), click = Clip("click"), placed = Clip("placed"),
                      failed = Clip("failed"), single = Clip("single"), best = Clip("best"),
                      lose = Clip("lose"), collision = Clip("collision"), spin = Clip("spin");
    std::vector<engine::AudioClip> breaks = {Clip("b1"), Clip("b2"), Clip("b3"), Clip("b4"),
                                             Clip("b5")};
    std::vector<engine::AudioClip> voices = {Clip("v1"), Clip("v2"), Clip("v3")};
    SoundManager* sound = nullptr;
};

// Line counts start at 1 and the array at 0: 2 lines play b2, at index 1. Counts below 1 stay at
// b1 and counts above 5 at b5, the last of the five clips.
TEST_F(SoundManagerTest, BreakingClipFollowsTheLineCountWithinTheArray) {
    const std::vector<std::pair<int, const char*>> cases = {
        {-3, "b1"}, {0, "b1"}, {1, "b1"}, {2, "b2"}, {5, "b5"}, {6, "b5"}, {40, "b5"}};
    for (const auto& [lines, clip] : cases) {
        const int before = sound->playCount(clip);
        const int total = Total();
        sound->PlayBreakMultipleBlocks(lines);
        EXPECT_EQ(sound->playCount(clip), before + 1) << lines;
        EXPECT_EQ(Total(), total + 1) << lines;
    }
}

TEST_F(SoundManagerTest, VoiceIsPickedFromTheWholeArray) {
    // A fixed seed makes the picks repeatable. With 60 picks from three clips each is due about 20
    // times, and the sum of 60 shows that no call was dropped.
    engine::Random::Seed(7);
    for (int i = 0; i < 60; ++i)
        sound->PlayVoice();
    for (const char* name : {"v1", "v2", "v3"})
        EXPECT_GT(sound->playCount(name), 0) << name;
    EXPECT_EQ(sound->playCount("v1") + sound->playCount("v2") + sound->playCount("v3"), 60);
}

TEST_F(SoundManagerTest, SwitchIsOnOnlyWhenMissingOrOne) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"missing", true}, {"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto& [stored, on] : cases) {
        SCOPED_TRACE(stored);
        if (std::string(stored) == "missing")
            t.prefs.DeleteKey(Orvo::Consts::PREFS_SOUND_SWITCH);
        else
            t.prefs.SetInt(Orvo::Consts::PREFS_SOUND_SWITCH, std::stoi(stored));
        // The manager is not told of the change, so it has to read the preference afresh.
        EXPECT_EQ(sound->IsSoundOn(), on);
        const int before = sound->playCount("click");
        sound->PlayClick();
        EXPECT_EQ(sound->playCount("click"), before + (on ? 1 : 0));
    }
}

TEST_F(SoundManagerTest, SoundOffPlaysNothingButStillStopsTheMusic) {
    sound->PlayBackground();
    ASSERT_TRUE(sound->backgroundPlaying());
    t.prefs.SetInt(Orvo::Consts::PREFS_SOUND_SWITCH, 0);
    const int total = Total();
    PlayEverything();
    EXPECT_EQ(Total(), total);
    // The one voice left is the music started before the switch went off: storing 0 does not
    // silence what already plays.
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    sound->PauseBackground();
    EXPECT_FALSE(sound->backgroundPlaying());
}

TEST_F(SoundManagerTest, PickingUpABlockAndAParticleHitBothUseTheCollisionClip) {
    sound->PlayChooseBlock();
    sound->PlayParticleCollision();
    EXPECT_EQ(sound->playCount("collision"), 2);
    // A total of 2 shows that neither call adds a second clip of its own.
    EXPECT_EQ(Total(), 2);
}

} // namespace
