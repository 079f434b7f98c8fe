// The desktop's animation setting, where it can be read: KDE's kdeglobals, GNOME's through
// gsettings (a program that fails or hangs gives no answer), GTK's settings.ini; none answers
// on a desktop that says nothing.
#include "platform/core/DesktopMotion.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes settings files and a small shell script into a temporary folder, points the sources at
// them and compares the answer of DesktopReducesMotion, where true means animations are to be
// reduced and nullopt means nobody said. Each test starts from Sources, whose default has no
// gsettings program, and adds just what its case needs. The answer comes back with a source text,
// which must be filled exactly when there is an answer.
class DesktopMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder. An
        // id can come round again, so leftovers are removed first.
        m_dir = fs::temp_directory_path() / ("tilvara-motion-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        // An ofstream creates no folders, so both levels must exist before Write is called.
        fs::create_directories(m_dir / "config" / "gtk-3.0");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const fs::path& relative, const std::string& text) const {
        std::ofstream(m_dir / relative) << text;
    }
    // A stand-in for gsettings that runs `body` as a shell script.
    std::string Program(const std::string& body) const {
        const fs::path path = m_dir / "gsettings";
        // The stream is a temporary, closed at the end of this statement. That matters because
        // Linux refuses to run a file that is still open for writing. A later call overwrites the
        // script of an earlier one.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path.string();
    }
    engine::DesktopMotionSources Sources(const std::string& desktop) const {
        engine::DesktopMotionSources sources;
        sources.desktop = desktop;
        sources.configHome = m_dir / "config";
        // Nothing creates this path, so the gsettings of the machine running the test cannot
        // answer by accident.
        sources.gsettings = (m_dir / "no-such-program").string();
        return sources;
    }

    fs::path m_dir;
};

TEST_F(DesktopMotionTest, EachDesktopsSettingIsReadWhereItIs) {
    const struct {
        const char* name;
        const char* desktop;
        const char* kdeglobals; // nullptr: no file
        const char* gtk;        // nullptr: no file
        const char* gsettings;  // nullptr: no program
        // Two rows hold sources that disagree: kdeglobals wins over a gsettings that says true,
        // and on GNOME gsettings wins over GTK's file. KDE without a file still answers false.
        std::optional<bool> reduce;
    } cases[] = {
        {"KDE with animations off", "KDE", "[General]\nx=1\n[KDE]\nAnimationDurationFactor=0\n",
         nullptr, "echo true", true},
        {"KDE at half speed", "KDE", "[KDE]\nAnimationDurationFactor=0.5\n", nullptr, nullptr,
         false},
        {"KDE never changed", "KDE", nullptr, nullptr, nullptr, false},
        {"GNOME with animations off", "GNOME", nullptr, nullptr, "echo false", true},
        {"GNOME with animations on", "GNOME", nullptr, "[Settings]\ngtk-enable-animations=0\n",
         "echo true", false},
        {"gsettings without the schema", "XFCE", nullptr,
         "[Settings]\ngtk-enable-animations=false\n", "exit 1", true},
        {"a desktop that says nothing", "XFCE", nullptr, "[Settings]\ngtk-theme-name=Adwaita\n",
         nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all rows, so a file from the row before would otherwise answer
        // for this one. Removing a file that is not there is no error.
        fs::remove(m_dir / "config" / "kdeglobals");
        fs::remove(m_dir / "config" / "gtk-3.0" / "settings.ini");
        if (c.kdeglobals)
            Write("config/kdeglobals", c.kdeglobals);
        if (c.gtk)
            Write("config/gtk-3.0/settings.ini", c.gtk);
        engine::DesktopMotionSources sources = Sources(c.desktop);
        if (c.gsettings)
            sources.gsettings = Program(c.gsettings);
        std::string source;
        EXPECT_EQ(engine::DesktopReducesMotion(sources, source), c.reduce);
        EXPECT_EQ(source.empty(), !c.reduce.has_value()) << source;
    }
}

TEST_F(DesktopMotionTest, AGsettingsThatHangsIsStoppedAndGivesNoAnswer) {
    engine::DesktopMotionSources sources = Sources("GNOME");
    // Were the script waited for, its false would give the answer true, as in the GNOME row above.
    sources.gsettings = Program("sleep 30; echo false");
    sources.gsettingsSeconds = 0.2;
    const auto start = std::chrono::steady_clock::now();
    std::string source;
    EXPECT_EQ(engine::DesktopReducesMotion(sources, source), std::nullopt);
    // Five seconds leave a slow machine room beyond the 0.2 allowed, yet stay far below the
    // script's 30.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
