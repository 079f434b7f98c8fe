// Small checks shared by the readers of saved JSON texts: whole numbers within 32 bits, and
// members read with a default when absent.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace Orvo::json {

// A JSON number with an integral value that fits a 32-bit signed integer.
inline bool IsInt32(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned())
            return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        int64_t n = v.get<int64_t>();
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        return std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() &&
               d <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

// The member as a 32-bit integer, or `fallback` when absent. Call after validation.
inline int32_t MemberInt(const nlohmann::json& obj, const char* key, int32_t fallback = 0) {
    auto it = obj.find(key);
    if (it == obj.end() || !IsInt32(*it))
        return fallback;
    return it->is_number_float() ? static_cast<int32_t>(it->get<double>()) : it->get<int32_t>();
}

// An absent member passes; a present one must be a 32-bit integer.
inline bool OptionalInt32(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || IsInt32(*it);
}

} // namespace Orvo::json
