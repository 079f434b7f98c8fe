/*
 * Asks a desktop's settings sources in turn whether animations are to be reduced, and stops at the
 * first that gives an answer. DesktopMotionSourcesFromEnvironment gathers the inputs, and
 * DesktopReducesMotion passes them to one reader per source. Each reader writes its own name into
 * `source` before it looks, so the name left there belongs to the reader that answered, and it is
 * cleared when none did. An empty optional means "no answer, try the next", which is different
 * from false, "animations are on". Two readers share a small INI parser, while the third runs a
 * child process under a deadline.
 */
#include "platform/core/DesktopMotion.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/FileAccess.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;
#endif

namespace engine {
namespace {

#if !defined(__EMSCRIPTEN__)
// A desktop's settings file is a few kilobytes.
constexpr std::uintmax_t MAX_SETTINGS_BYTES = 256 * 1024;

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of `key` in `[section]` of an INI-style file, if it is there.
std::optional<std::string> IniValue(const std::filesystem::path& path, std::string_view section,
                                    std::string_view key) {
    const FileRead read = ReadFileBounded(path, MAX_SETTINGS_BYTES);
    if (read.state != FileState::Regular)
        return std::nullopt;
    std::string_view rest = read.bytes;
    bool inSection = false;
    while (!rest.empty()) {
        // On a last line without a newline `end` is npos: substr then takes all that is left, and
        // `rest` becomes empty, which ends the loop.
        const size_t end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with('[')) {
            // For section "KDE" the line must be 3 + 2 = 5 characters long, as "[KDE]" is, so a
            // longer name that merely starts with "KDE" does not match. Any other header switches
            // the flag off again.
            inSection =
                line.size() == section.size() + 2 && line.substr(1, section.size()) == section;
            continue;
        }
        const size_t equals = line.find('=');
        // The first match wins. The line is split at its first '=', so a value may hold further
        // ones, and a commented-out "#key=1" fails the comparison because the '#' stays part of
        // the name.
        if (inSection && equals != std::string_view::npos && Trim(line.substr(0, equals)) == key)
            return std::string(Trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<bool> FromKde(const DesktopMotionSources& from, std::string& source) {
    source = "kdeglobals AnimationDurationFactor";
    const std::optional<std::string> factor =
        IniValue(from.configHome / "kdeglobals", "KDE", "AnimationDurationFactor");
    // Without the key KDE animates at its usual speed.
    if (!factor)
        return false;
    char* end = nullptr;
    const double value = std::strtod(factor->c_str(), &end);
    // strtod leaves `end` at the start when it finds no number. Such a value is no answer, so the
    // next source is asked; a missing file or key has already answered false above.
    if (end == factor->c_str())
        return std::nullopt;
    // The factor scales durations: "0" gives true, while "0.5" is merely faster and gives false.
    return value <= 0.0;
}

std::optional<bool> FromGtkIni(const DesktopMotionSources& from, std::string& source) {
    source = "gtk-3.0/settings.ini gtk-enable-animations";
    const std::optional<std::string> value =
        IniValue(from.configHome / "gtk-3.0" / "settings.ini", "Settings", "gtk-enable-animations");
    if (!value)
        return std::nullopt;
    // The setting says whether animations are on and the result whether to reduce them, so the two
    // are opposites.
    if (*value == "false" || *value == "0")
        return true;
    if (*value == "true" || *value == "1")
        return false;
    return std::nullopt;
}

// gsettings prints "true" or "false"; a program that is missing, fails or takes too long gives
// no answer (and is stopped).
std::optional<bool> FromGsettings(const DesktopMotionSources& from, std::string& source) {
    source = "org.gnome.desktop.interface enable-animations";
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child. The dup2 action below gives it a copy
    // as standard output, and that copy stays open across the exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = from.gsettings;
    char get[] = "get", schema[] = "org.gnome.desktop.interface", key[] = "enable-animations";
    char* argv[] = {program.data(), get, schema, key, nullptr};
    // In a process group of its own, so that one that hangs is stopped with what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read below would never see end of file after the
    // child exits.
    close(pipeEnds[1]);
    if (rc != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(from.gsettingsSeconds);
    bool timedOut = false;
    for (;;) {
        // The time left is worked out anew on each pass, so output arriving in pieces or an
        // interrupting signal cannot extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[64];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes is end of file, the normal way out. Output beyond 256 bytes cannot be either
        // expected word, so reading stops there.
        if (got <= 0 || output.size() > 256)
            break;
        output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    // A negative pid signals the whole process group, whose number is the child's pid because the
    // spawn attributes asked for group 0.
    if (timedOut)
        kill(-pid, SIGKILL);
    int status = 0;
    // The child is collected on every path, killed or not, so that no zombie process remains.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const std::string_view answer = Trim(output);
    if (answer == "false")
        return true;
    if (answer == "true")
        return false;
    return std::nullopt;
}
#endif

} // namespace

DesktopMotionSources DesktopMotionSourcesFromEnvironment() {
    DesktopMotionSources sources;
    if (const char* desktop = std::getenv("XDG_CURRENT_DESKTOP"))
        sources.desktop = desktop;
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME. With neither usable, configHome
    // stays empty and DesktopReducesMotion skips both file readers.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        sources.configHome = config;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        sources.configHome = std::filesystem::path(home) / ".config";
    return sources;
}

std::optional<bool> DesktopReducesMotion(const DesktopMotionSources& from, std::string& source) {
#if defined(__EMSCRIPTEN__)
    (void)from;
    source.clear();
    return std::nullopt;
#else
    // KDE keeps its own setting; GNOME and the desktops built on its settings answer through
    // gsettings; GTK's file is the last word of a desktop that has neither.
    if (from.desktop.find("KDE") != std::string::npos && !from.configHome.empty())
        if (std::optional<bool> kde = FromKde(from, source))
            return kde;
    if (std::optional<bool> gnome = FromGsettings(from, source))
        return gnome;
    if (!from.configHome.empty())
        if (std::optional<bool> gtk = FromGtkIni(from, source))
            return gtk;
    source.clear();
    return std::nullopt;
#endif
}

} // namespace engine
