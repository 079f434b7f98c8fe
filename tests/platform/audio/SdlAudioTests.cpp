// The SDL device: a driver that cannot open leaves the game silent with one log line; the
// disk driver plays the mixer's samples into a file.
#include <gtest/gtest.h>

#include <chrono>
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
    // The driver writes a buffer every ~23 ms; wait for a few.
    for (int i = 0; i < 200 && mixer.ActiveVoices() > 0 &&
                    (!std::filesystem::exists(file) || std::filesystem::file_size(file) < 32768);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.Close();
    EXPECT_FALSE(mixer.deviceActive());
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples(4096);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    EXPECT_FLOAT_EQ(samples[0], 0.25f);
    EXPECT_FLOAT_EQ(samples[4095], 0.25f);
    std::filesystem::remove(file);
}

} // namespace
