#include "platform/services/AppendFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebPage.h"
#endif

namespace engine {

AppendFile::~AppendFile() {
    if (m_File)
        std::fclose(m_File);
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
    if (!m_File) {
        std::error_code ec;
        std::filesystem::create_directories(m_Path.parent_path(), ec);
        m_File = std::fopen(m_Path.c_str(), "a");
        if (!m_File) {
            m_Failed = true;
            Log::Error("Cannot write " + m_Path.string() + ": " + std::strerror(errno));
            return;
        }
    }
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fputc('\n', m_File);
    if (std::fflush(m_File) != 0 && !m_Failed) {
        m_Failed = true;
        Log::Error("Cannot write " + m_Path.string() + ": " + std::strerror(errno));
    }
}

std::filesystem::path DataFile(const std::filesystem::path& dataDir, const char* name) {
    return dataDir.empty() ? std::filesystem::path() : dataDir / name;
}

std::string AnalyticsLine(const char* service, std::string_view name) {
    return nlohmann::json{{"service", service}, {"event", name}}.dump();
}

} // namespace engine
