/*
 * Converts preferences between three typed maps and a JSON document with one member object per
 * type. ToJson writes all three members, even empty ones; FromText parses and passes the document
 * to FromJson, which checks each member and value. Reading is all or nothing: the first fault
 * fills the error text and the partly built data is dropped. A key may appear under one type only.
 */
#include "platform/prefs/PrefsData.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr const char* INT_MEMBER = "int";
constexpr const char* FLOAT_MEMBER = "float";
constexpr const char* STRING_MEMBER = "string";

// The shortest decimal that reads back as `value` makes the file readable ("0.1", not
// "0.10000000149011612"); the exact double of the float is the fallback that is always exact.
#if defined(__cpp_lib_to_chars)
double JsonNumberFor(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    // Comparing bits instead of values tells -0.0 from 0.0. For 0.1f the text is "0.1", and the
    // double 0.1 narrows back to the same bits, so 0.1 is returned.
    if (error == std::errc() && std::from_chars(text, end, shortest).ec == std::errc() &&
        std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(value))
        return shortest;
    return static_cast<double>(value);
}
#else
// A standard library without floating-point to_chars (the web build's): the fewest
// significant digits that read back as the same float.
double JsonNumberFor(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // For 0.25f one digit gives 0.2, which reads back as another float, and two digits give 0.25,
    // which matches. max_digits10 is 9 for a float, enough to tell any two finite values apart.
    for (int digits = 1; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const double shortest = std::strtod(text, nullptr);
        const float back = static_cast<float>(shortest);
        uint32_t backBits = 0;
        std::memcpy(&backBits, &back, sizeof backBits);
        if (backBits == bits)
            return shortest;
    }
    return static_cast<double>(value);
}
#endif

std::optional<int32_t> ReadInt(const nlohmann::json& value) {
    // The unsigned case comes first because is_number_integer is true for unsigned numbers too.
    // Read as int64_t, 18446744073709551615 would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(number);
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(number);
    }
    // A number written with a fraction or exponent, such as 3.0, is stored as a float and ends
    // here, even when its value is whole.
    return std::nullopt;
}

std::optional<float> ReadFloat(const nlohmann::json& value) {
    // Integers are accepted as well, so a float written by hand as 1 loads as 1.0.
    if (!value.is_number())
        return std::nullopt;
    // Halfway between the largest float and the next power of two: anything below rounds to a
    // finite float (the shortest text for the largest float is slightly above it).
    constexpr double FLOAT_LIMIT = 0x1.ffffffp127;
    const double number = value.get<double>();
    // The comparison is negated so that NaN, for which every ordering test is false, is refused
    // along with values that are too large.
    if (!(std::fabs(number) < FLOAT_LIMIT))
        return std::nullopt;
    return static_cast<float>(number);
}

// Dumping the text as a JSON string adds the quotes and escapes line breaks and control
// characters, so a strange key cannot break up the error message.
std::string Quote(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

bool PrefsData::Contains(const std::string& key) const {
    return ints.contains(key) || floats.contains(key) || strings.contains(key);
}

// Clears the key from all three maps, so the caller need not know which type it was stored as.
void PrefsData::Erase(const std::string& key) {
    ints.erase(key);
    floats.erase(key);
    strings.erase(key);
}

nlohmann::json PrefsData::ToJson() const {
    nlohmann::json document = nlohmann::json::object();
    // The members are created before their loops, so an empty map is written as {} and not left
    // out.
    nlohmann::json& intValues = document[INT_MEMBER] = nlohmann::json::object();
    for (const auto& [key, value] : ints)
        intValues[key] = value;
    nlohmann::json& floatValues = document[FLOAT_MEMBER] = nlohmann::json::object();
    for (const auto& [key, value] : floats)
        floatValues[key] = JsonNumberFor(value);
    nlohmann::json& stringValues = document[STRING_MEMBER] = nlohmann::json::object();
    for (const auto& [key, value] : strings)
        stringValues[key] = value;
    return document;
}

std::optional<PrefsData> PrefsData::FromText(const std::string& text, std::string& error) {
    // Parse errors arrive as exceptions and become the same result as a fault found by FromJson:
    // no data and a filled error text.
    try {
        return FromJson(nlohmann::json::parse(text), error);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<PrefsData> PrefsData::FromJson(const nlohmann::json& document, std::string& error) {
    if (!document.is_object()) {
        error = "the root is not an object";
        return std::nullopt;
    }
    PrefsData data;
    // Only members that are present are visited, so a missing one leaves its map empty and is no
    // fault.
    for (const auto& [member, values] : document.items()) {
        if (member != INT_MEMBER && member != FLOAT_MEMBER && member != STRING_MEMBER) {
            error = "unknown member " + Quote(member);
            return std::nullopt;
        }
        if (!values.is_object()) {
            error = "member " + Quote(member) + " is not an object";
            return std::nullopt;
        }
        for (const auto& [key, value] : values.items()) {
            // The parser keeps one value for a key repeated inside one object, so this catches
            // repeats across members, such as "volume" under both int and float.
            if (data.Contains(key)) {
                error = "key " + Quote(key) + " appears in more than one member";
                return std::nullopt;
            }
            const char* fault = nullptr;
            if (member == INT_MEMBER) {
                if (const std::optional<int32_t> number = ReadInt(value))
                    data.ints.emplace(key, *number);
                else
                    fault = "is not a 32-bit integer";
            } else if (member == FLOAT_MEMBER) {
                if (const std::optional<float> number = ReadFloat(value))
                    data.floats.emplace(key, *number);
                else
                    fault = "is not a finite 32-bit float";
            } else if (value.is_string()) {
                data.strings.emplace(key, value.get<std::string>());
            } else {
                fault = "is not a text";
            }
            // Names the place as member and key, for example "int"/"volume" is not a 32-bit
            // integer; Load puts this text in its log line.
            if (fault) {
                error = Quote(member) + "/" + Quote(key) + " " + fault;
                return std::nullopt;
            }
        }
    }
    return data;
}

} // namespace engine
