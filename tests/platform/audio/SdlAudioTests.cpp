// The SDL device: a driver that cannot open leaves the game silent with one log line; the
// disk driver plays the mixer's samples into a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/core/Log.h"

namespace {

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_Name(name) {
        if (const char* old = std::getenv(name))
            m_Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

// The samples of a raw float file from the first one that is not silence.
std::vector<float> MixAfterSilence(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (!samples.empty() || sample != 0.0f)
            samples.push_back(sample);
    return samples;
}

TEST(SdlAudioTest, NoDeviceRunsSilentAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    engine::Log::SetEcho(false);
    engine::Log::ClearRecent();
    engine::Mixer mixer;
    engine::SdlAudio audio(mixer);
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(mixer.deviceActive());
    auto lines = engine::Log::RecentLines();
    int reports = 0;
    for (const std::string& line : lines)
        if (line.starts_with("Audio: no device (") && line.ends_with("); running silent"))
            ++reports;
    EXPECT_EQ(reports, 1);
}

TEST(SdlAudioTest, DiskDriverReceivesTheMix) {
    // A name of its own, so test runs side by side (two build folders) do not share the file.
    std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) /
        ("tilvara_disk_audio_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".raw");
    std::filesystem::remove(file);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    engine::Log::SetEcho(false);
    engine::Mixer mixer;
    engine::AudioClip tone{"tone", std::vector<float>(44100, 0.25f)};
    mixer.PlayOneShot(1, tone, 1.0f, {});
    engine::SdlAudio audio(mixer);
    if (!audio.Open())
        GTEST_SKIP() << "the disk audio driver is not available";
    EXPECT_TRUE(mixer.deviceActive());
    // The driver's thread writes a buffer every ~23 ms, silence while the device is still
    // paused (a loaded machine can get several in before it starts), then the mix. Wait for
    // 4096 samples of the mix after that leading silence.
    constexpr std::size_t WANTED = 4096;
    std::vector<float> mixed;
    for (int i = 0; i < 300 && mixed.size() < WANTED; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mixed = MixAfterSilence(file);
    }
    audio.Close();
    EXPECT_FALSE(mixer.deviceActive());
    mixed = MixAfterSilence(file);
    ASSERT_GE(mixed.size(), WANTED);
    EXPECT_FLOAT_EQ(mixed[0], 0.25f);
    EXPECT_FLOAT_EQ(mixed[WANTED - 1], 0.25f);
    std::filesystem::remove(file);
}

} // namespace
