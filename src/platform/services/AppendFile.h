// A text file that lines are appended to (analytics events, crash-report lines). Opened on
// first use; a file that cannot be written logs one error and drops the lines after it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
public:
    explicit AppendFile(std::filesystem::path path) : m_Path(std::move(path)) {}
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    void AppendLine(std::string_view line);
    const std::filesystem::path& path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
};

// `name` in the data folder; with no data folder (a simulation), no path: nothing is kept.
std::filesystem::path DataFile(const std::filesystem::path& dataDir, const char* name);
// One line of analytics.jsonl: {"service": service, "event": name}.
std::string AnalyticsLine(const char* service, std::string_view name);

} // namespace engine
