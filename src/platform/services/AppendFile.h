// A text file that lines are appended to (analytics events, crash-report lines). Opened on
// first use, without following a symbolic link, and only when it is a regular file. A line is
// written whole or not at all: one that cannot be written (a full disk) is cut off the file
// again and dropped, with one error line, and every later line tries again, so the file
// resumes once there is room. A file that reaches MAX_BYTES is renamed to "<name>.1"
// (replacing the one before) and a new one is started, so the two together never hold much
// more than twice that.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
public:
    static constexpr long MAX_BYTES = 1 << 20;

    explicit AppendFile(std::filesystem::path path, long maxBytes = MAX_BYTES)
        : m_Path(std::move(path)), m_MaxBytes(maxBytes) {}
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    void AppendLine(std::string_view line);
    const std::filesystem::path& path() const { return m_Path; }

    // Where every file's lines go instead of the file, with the file's path; none writes files
    // again. A page sets it: it has no data folder that outlives it.
    using Sink = void (*)(const std::filesystem::path& file, std::string_view line);
    static void SetSink(Sink sink);

private:
    bool Open();
    void Close();
    void RotateIfFull(std::size_t adding);
    // Notes a line that could not be written: one error line until writing works again.
    void Failed(const std::string& why);

    std::filesystem::path m_Path;
    long m_MaxBytes;
    int m_Fd = -1;
    bool m_Failing = false;
    // The line with its newline, kept for the next one.
    std::string m_Line;
};

// `name` in the data folder; with no data folder (a simulation), no path: nothing is kept.
std::filesystem::path DataFile(const std::filesystem::path& dataDir, const char* name);
// One line of analytics.jsonl: {"service": service, "event": name}.
std::string AnalyticsLine(const char* service, std::string_view name);

} // namespace engine
