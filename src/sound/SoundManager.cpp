/*
 * Plays the game's effects and music while the stored sound switch allows it, and keeps a tally of
 * clips started. The named effect methods pick a clip and a source and hand both to OneShot, which
 * checks the switch, counts and plays. Music takes its own path through PlayBackground, since its
 * source holds a clip that PauseBackground can stop. The tally is keyed by clip address, so the
 * clips must outlive it until ReleaseFields clears it.
 */
#include "sound/SoundManager.h"

#include <algorithm>

#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

namespace Orvo {

void SoundManager::ReleaseFields() {
    m_BackgroundSource.Reset();
    m_SFXSource.Reset();
    m_BackupSFXSource.Reset();
    m_BackgroundClip = m_ClickClip = m_PlacedBlockClip = m_PlacedFailedClip = nullptr;
    m_BreakBlockClip = m_HighscoreClip = m_LoseClip = m_BrokenBlockCollisionClip = nullptr;
    m_SpinClip = nullptr;
    m_BreakMultipleBlocksClipArray.clear();
    m_VoiceClipArray.clear();
    // Clearing keeps the capacity reserved in the constructor, so later counting still allocates
    // nothing.
    m_PlayCounts.clear();
}

bool SoundManager::IsSoundOn() const {
    return PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1;
}

void SoundManager::OneShot(engine::AudioSource* source, const engine::AudioClip* clip) {
    if (!IsSoundOn() || !clip)
        return;
    // Counted before the source is checked, so a start is tallied even when no source is set.
    Count(*clip);
    if (source)
        source->PlayOneShot(*clip);
}

void SoundManager::Count(const engine::AudioClip& clip) {
    for (auto& [counted, count] : m_PlayCounts)
        if (counted == &clip) {
            ++count;
            return;
        }
    // Past the limit a new clip goes uncounted, though it still plays; clips already listed keep
    // counting.
    if (m_PlayCounts.size() < MAX_COUNTED_CLIPS)
        m_PlayCounts.emplace_back(&clip, 1);
}

void SoundManager::PlayBackground() {
    // The switch is read at the start only: music already playing goes on until PauseBackground.
    if (!IsSoundOn())
        return;
    if (m_BackgroundClip)
        Count(*m_BackgroundClip);
    if (auto* source = m_BackgroundSource.Get()) {
        source->SetClip(m_BackgroundClip);
        source->Play();
    }
}

void SoundManager::PauseBackground() {
    if (auto* source = m_BackgroundSource.Get())
        source->Stop();
}

void SoundManager::PlayClick() {
    OneShot(m_SFXSource.Get(), m_ClickClip);
}
void SoundManager::PlayChooseBlock() {
    OneShot(m_SFXSource.Get(), m_BrokenBlockCollisionClip);
}
void SoundManager::PlayPlacedBlock() {
    OneShot(m_SFXSource.Get(), m_PlacedBlockClip);
}
void SoundManager::PlayPlacedFailed() {
    OneShot(m_SFXSource.Get(), m_PlacedFailedClip);
}

void SoundManager::PlayBreakMultipleBlocks(int brokenLines) {
    if (m_BreakMultipleBlocksClipArray.empty())
        return;
    int last = static_cast<int>(m_BreakMultipleBlocksClipArray.size()) - 1;
    // With three clips, 2 lines give index 1, 5 lines stop at index 2, and 0 lines give index 0.
    int index = std::clamp(brokenLines - 1, 0, last);
    OneShot(m_SFXSource.Get(), m_BreakMultipleBlocksClipArray[static_cast<size_t>(index)]);
}

void SoundManager::PlayBreakSingleBlock() {
    OneShot(m_SFXSource.Get(), m_BreakBlockClip);
}
void SoundManager::PlayLose() {
    OneShot(m_SFXSource.Get(), m_LoseClip);
}
void SoundManager::PlayHighscore() {
    OneShot(m_SFXSource.Get(), m_HighscoreClip);
}
void SoundManager::PlaySpin() {
    OneShot(m_SFXSource.Get(), m_SpinClip);
}

void SoundManager::PlayParticleCollision() {
    OneShot(m_BackupSFXSource.Get(), m_BrokenBlockCollisionClip);
}

void SoundManager::PlayVoice() {
    // Tested before the draw, so a muted game takes no number from the effects' random stream.
    if (!IsSoundOn() || m_VoiceClipArray.empty())
        return;
    int index = engine::Random::Effects::Range(0, static_cast<int>(m_VoiceClipArray.size()));
    OneShot(m_BackupSFXSource.Get(), m_VoiceClipArray[static_cast<size_t>(index)]);
}

int SoundManager::playCount(const std::string& clipName) const {
    int sum = 0; // clips are counted apart, even two of one name
    for (const auto& [clip, count] : m_PlayCounts)
        if (clip->name == clipName)
            sum += count;
    return sum;
}

bool SoundManager::backgroundPlaying() const {
    const auto* source = m_BackgroundSource.Get();
    return source && source->isPlaying();
}

} // namespace Orvo
