#include "foundation/Logger.h"

#include <cstdio>
#include <ctime>

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/services/Firebase.h"
#include "platform/services/Services.h"

LogValue::LogValue(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    m_Text = buffer;
}

std::string Logger::JoinValues(std::span<const LogValue> data) {
    std::string line;
    for (const LogValue& v : data) {
        line += v.text();
        line += ' ';
    }
    return line;
}

std::string Logger::JoinInts(std::string_view title, std::span<const int> values) {
    std::string line(title);
    line += ": ";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += " - ";
        line += std::to_string(values[i]);
    }
    return line;
}

void Logger::d(std::string_view message) {
    engine::Log::Debug(message);
    CrashlyticsLog(message);
}

void Logger::d(std::initializer_list<LogValue> data) {
    d(std::span<const LogValue>(data.begin(), data.size()));
}

void Logger::d(std::span<const LogValue> data) {
    d(std::string_view(JoinValues(data)));
}

void Logger::d(std::string_view title, const std::vector<int>& listInt) {
    d(std::string_view(JoinInts(title, listInt)));
}

void Logger::d(std::string_view title, std::span<const int> arrayInt) {
    d(std::string_view(JoinInts(title, arrayInt)));
}

void Logger::d(std::chrono::system_clock::time_point date) {
    std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    engine::Log::Debug(buffer);
}

void Logger::e(std::string_view message) {
    engine::Log::Error(message);
    CrashlyticsLog(message);
}

void Logger::e(std::initializer_list<LogValue> data) {
    e(std::span<const LogValue>(data.begin(), data.size()));
}

void Logger::e(std::span<const LogValue> data) {
    e(std::string_view(JoinValues(data)));
}

void Logger::CrashlyticsLog(std::string_view message) {
    if (!Orvo::GameManager::s_InstanceExists())
        return;
    if (!Orvo::GameManager::Instance()->firebaseInitialized())
        return;
    if (engine::Firebase* firebase = engine::Services::Current().firebase)
        firebase->CrashlyticsLog(message);
}
