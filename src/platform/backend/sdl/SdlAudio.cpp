/*
 * Opens and closes the SDL playback device that drives the mixer. Open starts the audio subsystem,
 * opens the device, marks the mixer active and only then lets the callback run. A failed Open
 * leaves the subsystem stopped, so it can be tried again.
 */
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

// SDL counts bytes and the mixer counts frames: with two channels of 4-byte floats, 8192 bytes are
// 1024 frames.
void Callback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->Mix(reinterpret_cast<float*>(stream),
               length / static_cast<int>(sizeof(float) * Mixer::CHANNELS));
}

} // namespace

void SdlAudio::ReportSilent(const char* reason) {
    if (m_ReportedSilent)
        return;
    m_ReportedSilent = true;
    Log::Warning(std::string("Audio: no device (") + reason + "); running silent");
}

bool SdlAudio::Open() {
    if (m_Device != 0)
        return true;
    if (!m_SubsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ReportSilent(SDL_GetError());
            return false;
        }
        // SDL counts these starts, so the flag pairs each one with a single SDL_QuitSubSystem.
        m_SubsystemStarted = true;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::CHANNELS;
    want.samples = BUFFER_FRAMES;
    want.callback = Callback;
    want.userdata = &m_Mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        ReportSilent(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemStarted = false;
        return false;
    }
    m_Device = device;
    m_Mixer.SetDeviceActive(true);
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Debug(std::string("Audio: playing through ") + (driver ? driver : "?") + ", " +
               std::to_string(have.samples) + "-frame buffers");
    return true;
}

void SdlAudio::Close() {
    if (m_Device != 0) {
        // Once this returns the callback no longer runs, so the mixer may be destroyed afterwards.
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
        m_Mixer.SetDeviceActive(false);
    }
    if (m_SubsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemStarted = false;
    }
}

} // namespace engine
