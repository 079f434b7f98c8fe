// Plays clips from a game object through the current mixer: one main clip (Play, Stop,
// Pause, loop) and any number of overlapping one-shots. Disabling or destroying the source
// stops everything it plays; a source that is not active and enabled plays nothing.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClip* clip() const { return m_Clip; }
    // Takes effect at the next Play; a clip already playing goes on. The clip must outlive
    // the source's playback.
    void SetClip(const AudioClip* clip) { m_Clip = clip; }
    float volume() const { return m_Settings.volume; }
    // Clamped to 0..1; scales the main clip and the one-shots.
    void SetVolume(float volume);
    bool loop() const { return m_Settings.loop; }
    void SetLoop(bool loop);
    bool mute() const { return m_Settings.mute; }
    // A muted source keeps playing silently.
    void SetMute(bool mute);

    // Starts the clip from its beginning.
    void Play();
    // Stops the main clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // Whether the main clip is playing; false once paused, stopped or finished.
    bool isPlaying() const;
    // Plays `clip` over whatever the source is playing; it must outlive its playback.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
    static bool Playable(const AudioClip& clip);
    void Apply();

    Mixer::SourceId m_Id = Mixer::NewSourceId();
    const AudioClip* m_Clip = nullptr;
    Mixer::SourceSettings m_Settings;
};

} // namespace engine
