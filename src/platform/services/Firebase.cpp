/*
 * Translates dependency states to names and back through one shared table, so printing and parsing
 * always agree, and keeps received event names up to a fixed cap.
 */
#include "platform/services/Firebase.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

} // namespace

const char* ToString(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames)
        if (s == status)
            return name;
    // Reached only by a value outside the table, such as one cast from an integer; the caller
    // still gets printable text.
    return "UnavailableOther";
}

Result<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    // The match is exact: "Available" is found, "available" falls through to the failure.
    for (const auto& [s, n] : kStatusNames)
        if (name == n)
            return s;
    return Status::Failed("\"" + std::string(name) + "\" names no known status");
}

void Firebase::Record(std::string_view name) {
    if (m_Events.size() < MAX_RECORDED_EVENTS)
        m_Events.emplace_back(name);
}

} // namespace engine
