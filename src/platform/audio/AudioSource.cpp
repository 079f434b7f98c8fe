/*
 * Turns a game object's sound calls into calls on the current mixer, which holds the playing
 * voices; the source keeps only an id, a clip pointer and its settings. The id is how the mixer
 * finds the voices of this source. Setters store the value before pushing it to running voices, so
 * a change made without a mixer still counts at the next Play. Without a mixer nothing plays and
 * no warning is logged.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
    if (Mixer* mixer = Mixer::Current())
        mixer->Stop(m_Id);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so it becomes 0 here; infinity also gives 0, not 1.
    m_Settings.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Apply();
}

void AudioSource::SetLoop(bool loop) {
    m_Settings.loop = loop;
    Apply();
}

void AudioSource::SetMute(bool mute) {
    m_Settings.mute = mute;
    Apply();
}

void AudioSource::Apply() {
    if (Mixer* mixer = Mixer::Current())
        mixer->Apply(m_Id, m_Settings);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled())
        return true;
    Log::Warning(std::string("Audio: ") + what + " on a disabled source on \"" +
                 gameObject().name() + "\"");
    return false;
}

void AudioSource::Play() {
    Mixer* mixer = Mixer::Current();
    // The order decides what is logged: a missing mixer or clip returns quietly before CanPlay can
    // warn about a disabled source.
    if (!mixer || !m_Clip || !CanPlay("Play") || !Playable(*m_Clip))
        return;
    if (!mixer->Play(m_Id, *m_Clip, m_Settings))
        Log::Warning("Audio: every voice is busy; \"" + m_Clip->name + "\" not played");
}

void AudioSource::Stop() {
    if (Mixer* mixer = Mixer::Current())
        mixer->Stop(m_Id);
}

// Also pauses one-shots already sounding, since the mixer matches voices by source id.
void AudioSource::Pause() {
    if (Mixer* mixer = Mixer::Current())
        mixer->SetPaused(m_Id, true);
}

void AudioSource::UnPause() {
    if (Mixer* mixer = Mixer::Current())
        mixer->SetPaused(m_Id, false);
}

bool AudioSource::isPlaying() const {
    Mixer* mixer = Mixer::Current();
    return mixer && mixer->IsPlaying(m_Id);
}

bool AudioSource::Playable(const AudioClip& clip) {
    // The bank's clips are still being made at the very start; they are silent until then.
    return SoundBank::Ready() || !SoundBank::Owns(&clip);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    Mixer* mixer = Mixer::Current();
    if (!mixer || !CanPlay("PlayOneShot") || !Playable(clip))
        return;
    if (!mixer->PlayOneShot(m_Id, clip, volumeScale, m_Settings))
        Log::Warning("Audio: every voice is busy; \"" + clip.name + "\" not played");
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
