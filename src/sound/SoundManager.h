// Background music and sound effects on three audio sources, under the sound switch
// ("prefs_sound_switch", on unless it holds something other than 1).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/Singleton.h"

namespace engine {
struct AudioClip;
class AudioSource;
} // namespace engine

namespace Orvo {

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.SoundManager";
    // More distinct clips than the fields below can name: counting never grows the list.
    static constexpr size_t MAX_COUNTED_CLIPS = 64;

    SoundManager() { m_PlayCounts.reserve(MAX_COUNTED_CLIPS); }

    // Set by the designer.
    engine::Ref<engine::AudioSource> m_BackgroundSource;
    engine::Ref<engine::AudioSource> m_SFXSource;
    engine::Ref<engine::AudioSource> m_BackupSFXSource;
    const engine::AudioClip* m_BackgroundClip = nullptr;
    const engine::AudioClip* m_ClickClip = nullptr;
    const engine::AudioClip* m_PlacedBlockClip = nullptr;
    const engine::AudioClip* m_PlacedFailedClip = nullptr;
    const engine::AudioClip* m_BreakBlockClip = nullptr;
    std::vector<const engine::AudioClip*> m_BreakMultipleBlocksClipArray;
    std::vector<const engine::AudioClip*> m_VoiceClipArray;
    const engine::AudioClip* m_HighscoreClip = nullptr;
    const engine::AudioClip* m_LoseClip = nullptr;
    const engine::AudioClip* m_BrokenBlockCollisionClip = nullptr;
    const engine::AudioClip* m_SpinClip = nullptr;

    bool IsSoundOn() const;
    void PlayBackground();
    void PauseBackground();
    void PlayClick();
    void PlayChooseBlock();
    void PlayPlacedBlock();
    void PlayPlacedFailed();
    void PlayBreakMultipleBlocks(int brokenLines);
    void PlayBreakSingleBlock();
    void PlayLose();
    void PlayHighscore();
    void PlaySpin();
    void PlayParticleCollision();
    void PlayVoice();

    // How often each clip was started, by clip name (for tests and the state document).
    int playCount(const std::string& clipName) const;
    bool backgroundPlaying() const;

protected:
    void ReleaseFields() override;

private:
    void OneShot(engine::AudioSource* source, const engine::AudioClip* clip);
    void Count(const engine::AudioClip& clip);
    // Each clip started so far with its count, in the order first started. A short list
    // made once: starting a sound allocates nothing, not even a clip's first time.
    std::vector<std::pair<const engine::AudioClip*, int>> m_PlayCounts;
};

} // namespace Orvo
