// A text file that lines are appended to (analytics events, crash-report lines). Opened on
// first use; a file that cannot be written logs one error and drops the lines after it. A file
// that reaches MAX_BYTES is renamed to "<name>.1" (replacing the one before) and a new one is
// started, so the two together never hold much more than twice that.
#pragma once

#include <cstdio>
#include <filesystem>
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

private:
    bool Open();
    void RotateIfFull(std::size_t adding);

    std::filesystem::path m_Path;
    long m_MaxBytes;
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
};

} // namespace engine
