/*
 * Appends whole lines to a file that is opened on first use and moved aside when it grows too
 * large. AppendLine either hands the line to the process-wide sink or opens the file if needed,
 * lets RotateIfFull replace it, and writes. m_Fd is -1 while no file is open, and a failed write
 * closes it, so the next line starts with a fresh Open. m_Failing limits a run of failures to one
 * error message.
 */
#include "platform/services/AppendFile.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileAccess.h"
#include "platform/core/Log.h"
namespace engine {
namespace {

std::atomic<AppendFile::Sink> g_Sink{nullptr};

} // namespace

void AppendFile::SetSink(Sink sink) {
    g_Sink.store(sink);
}

AppendFile::~AppendFile() {
    Close();
}

void AppendFile::Close() {
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

bool AppendFile::Open() {
    std::error_code ec;
    std::filesystem::create_directories(m_Path.parent_path(), ec);
    const Result<int> opened = OpenForAppend(m_Path);
    if (opened) {
        m_Fd = *opened;
        return true;
    }
    m_Fd = -1;
    Failed(opened.error());
    return false;
}

void AppendFile::Failed(const std::string& why) {
    if (!m_Failing)
        Log::Error("Cannot write " + m_Path.string() + ": " + why +
                   "; its lines are dropped until it can be written");
    m_Failing = true;
}

// Two writers may share one file (both analytics stand-ins write analytics.jsonl): a writer
// whose file was rotated by the other reopens the new one before it writes.
void AppendFile::RotateIfFull(std::size_t adding) {
    struct stat mine {};
    struct stat named {};
    if (::fstat(m_Fd, &mine) != 0)
        return;
    // Comparing device and inode shows whether the path still names the open file; lstat does not
    // follow links, so a link put in its place counts as a different file.
    if (::lstat(m_Path.c_str(), &named) != 0 || named.st_ino != mine.st_ino ||
        named.st_dev != mine.st_dev) {
        Close();
        Open();
        return;
    }
    // With a limit of 100, a 95-byte file takes 5 more bytes but is moved aside for 6. An empty
    // file takes a line of any length, as rotating it would gain no room.
    if (mine.st_size == 0 || mine.st_size + static_cast<long>(adding) <= m_MaxBytes)
        return;
    Close();
    std::filesystem::path older = m_Path;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(m_Path, older, ec);
    Open();
}

void AppendFile::AppendLine(std::string_view line) {
    if (m_Path.empty())
        return;
    if (const Sink sink = g_Sink.load()) {
        sink(m_Path, line);
        return;
    }
    if (m_Fd < 0 && !Open())
        return;
    RotateIfFull(line.size() + 1);
    if (m_Fd < 0)
        return;
    m_Line.assign(line);
    m_Line += '\n';
    struct stat before {};
    if (::fstat(m_Fd, &before) != 0) {
        Failed(std::generic_category().message(errno));
        Close();
        return;
    }
    // write may accept only part of the line, so the loop goes on from the first unwritten byte.
    std::size_t done = 0;
    int error = 0;
    while (done < m_Line.size()) {
        const ssize_t n = ::write(m_Fd, m_Line.data() + done, m_Line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 is treated as an I/O error, because retrying could loop forever.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error) {
        // The part that did fit is cut off again, so the file never holds half a line.
        if (done > 0 && ::ftruncate(m_Fd, before.st_size) != 0)
            Log::Error("Cannot cut the half-written line off " + m_Path.string() + ": " +
                       std::generic_category().message(errno));
        Failed(std::generic_category().message(error));
        Close();
        return;
    }
    if (m_Failing)
        Log::Debug("Writing " + m_Path.string() + " works again");
    m_Failing = false;
}

std::filesystem::path DataFile(const std::filesystem::path& dataDir, const char* name) {
    return dataDir.empty() ? std::filesystem::path() : dataDir / name;
}

// The -1 indent gives compact output, so one event takes one line of the file.
std::string AnalyticsLine(const char* service, std::string_view name) {
    // An event name is anyone's text: invalid UTF-8 is written replaced, never thrown on.
    return nlohmann::json{{"service", service}, {"event", name}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine
