#include "platform/services/AppendFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "platform/core/Log.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebPage.h"
#endif

namespace engine {

AppendFile::~AppendFile() {
    if (m_File)
        std::fclose(m_File);
}

bool AppendFile::Open() {
    std::error_code ec;
    std::filesystem::create_directories(m_Path.parent_path(), ec);
    m_File = std::fopen(m_Path.c_str(), "a");
    if (m_File)
        return true;
    m_Failed = true;
    Log::Error("Cannot write " + m_Path.string() + ": " + std::strerror(errno));
    return false;
}

// Two writers may share one file (both analytics stand-ins write analytics.jsonl): a writer
// whose file was rotated by the other reopens the new one before it writes.
void AppendFile::RotateIfFull(std::size_t adding) {
    struct stat mine {};
    struct stat named {};
    if (::fstat(::fileno(m_File), &mine) != 0)
        return;
    if (::stat(m_Path.c_str(), &named) != 0 || named.st_ino != mine.st_ino ||
        named.st_dev != mine.st_dev) {
        std::fclose(m_File);
        m_File = nullptr;
        Open();
        return;
    }
    if (mine.st_size == 0 || mine.st_size + static_cast<long>(adding) <= m_MaxBytes)
        return;
    std::fclose(m_File);
    m_File = nullptr;
    std::filesystem::path older = m_Path;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(m_Path, older, ec);
    Open();
}

void AppendFile::AppendLine(std::string_view line) {
    if (m_Failed || m_Path.empty())
        return;
#if defined(__EMSCRIPTEN__)
    // A page has no data folder that outlives it: each line goes to the browser's console,
    // after the file's name ("analytics.jsonl: {...}").
    web::ConsoleLine(m_Path.filename().string() + ": " + std::string(line));
    return;
#endif
    if (!m_File && !Open())
        return;
    RotateIfFull(line.size() + 1);
    if (!m_File)
        return;
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fputc('\n', m_File);
    if (std::fflush(m_File) != 0 && !m_Failed) {
        m_Failed = true;
        Log::Error("Cannot write " + m_Path.string() + ": " + std::strerror(errno));
    }
}

} // namespace engine
