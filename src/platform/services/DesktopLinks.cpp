/*
 * Checks an outside address, hands it to an opener program and then plays out the loss and return
 * of focus. Open runs these steps in order; a refused address or an opener that does not start
 * ends it before anything is recorded or the focus moves. Spawn starts the opener when the options
 * give no launcher.
 */
#include "platform/services/DesktopLinks.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace engine {

DesktopLinks::DesktopLinks(World& world, Options options)
    : m_World(world), m_Options(std::move(options)) {}

Status DesktopLinks::Open(std::string url) {
    const Result<std::string> address = DesktopAddress(url);
    if (!address) {
        Log::Error("Links: refused to open " + Printable(url) + ": " + address.error());
        return address.status();
    }
    if (!m_Options.headless && m_Options.openLinks) {
        std::vector<std::string> argv{m_Options.opener, *address};
        const Status started = m_Options.launcher ? m_Options.launcher(argv) : Spawn(argv);
        if (!started) {
            Log::Error("Links: cannot start " + m_Options.opener + " for " + Printable(*address) +
                       ": " + started.error());
            return started;
        }
        ++m_Launches;
    }
    // Recorded as the caller gave it, while the opener gets the form DesktopAddress returned.
    Record(std::move(url));
    if (m_Options.movesFocus)
        LeaveAndReturn();
    return {};
}

void DesktopLinks::LeaveAndReturn() {
    // A second address opened while the first is still "in front" does not leave again; the
    // return waits for the latest one.
    if (!m_Away) {
        m_Away = true;
        m_World.mainThread().Post([this] { m_World.QueueFocus(false); });
    }
    // A new opening makes older pending returns stale. With openings at 0 s and 0.3 s, the return
    // due at 0.5 s carries 1 against 2 and does nothing; the one due at 0.8 s gives the focus
    // back.
    const unsigned generation = ++m_ReturnGeneration;
    m_World.mainThread().PostDelayed(RETURN_SECONDS, [this, generation] {
        if (generation != m_ReturnGeneration)
            return;
        m_Away = false;
        m_World.QueueFocus(true);
    });
}

Status DesktopLinks::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return Status::Failed("no program to start");
#if defined(__EMSCRIPTEN__)
    // A page starts no programs; the web build opens addresses through its launcher.
    return Status::Failed("a web page cannot start " + argv.front());
#else
    // The pointers borrow argv's strings, which outlive the call; the closing null marks the end
    // of the list.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, so rc is what strerror gets.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return Status::Failed(std::strerror(rc));
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR repeats it; the opener's exit status is
        // dropped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
#endif
}

} // namespace engine
