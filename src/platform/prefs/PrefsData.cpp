/*
 * Converts preferences between three typed maps and a JSON document with one object for each type.
 * FromText is the tolerant way in: it blanks numbers the parser could not take, then lets the sax
 * parser drive LenientReader, which fills the maps and notes each value it leaves out or changes.
 * FromJson is the strict way in and fails at the first fault. Both use ReadInt and ReadFloat, so
 * they agree on which numbers fit, and ToJson writes floats so that they read back unchanged.
 */
#include "platform/prefs/PrefsData.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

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
    // The text is read back as a double because that is what the JSON value holds: 0.1f gives
    // "0.1", and the double 0.1 narrows to the same float. Bits are compared because == would take
    // -0.0 for 0.0.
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
    // max_digits10 is 9 for a float, enough to tell any two finite ones apart. 0.1f already
    // matches at one digit, while 16777216 needs all eight, since seven give 16777220.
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
    // Unsigned values must be tested first, because is_number_integer is true for them too. Read
    // as int64_t, 18446744073709551615 would turn into -1 and pass the range check below. A number
    // written as 1.0 is a float to the library and is refused.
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
    return std::nullopt;
}

std::optional<float> ReadFloat(const nlohmann::json& value) {
    if (!value.is_number())
        return std::nullopt;
    // Halfway between the largest float and the next power of two: anything below rounds to a
    // finite float (the shortest text for the largest float is slightly above it).
    constexpr double FLOAT_LIMIT = 0x1.ffffffp127;
    const double number = value.get<double>();
    // The negated comparison also refuses NaN, for which a plain >= test would be false. Whole
    // numbers are accepted and rounded to the nearest float.
    if (!(std::fabs(number) < FLOAT_LIMIT))
        return std::nullopt;
    return static_cast<float>(number);
}

// A sax reader that notes only whether the parse stopped at a number too large for a double.
class OverflowProbe final : public nlohmann::json::json_sax_t {
public:
    bool overflow = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        // 406 is the library's id for a number that overflows; other parse errors leave the flag
        // false.
        overflow = e.id == 406;
        return false;
    }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the JSON number at `at` (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?), 0 when
// there is none, and whether it is too large for a double, as the parser judges it.
std::size_t NumberAt(std::string_view text, std::size_t at, bool& overflows) {
    std::size_t i = at;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-')
        ++i;
    if (i >= n || !IsDigit(text[i]))
        return 0;
    // The decimal exponent of the first significant digit, saturated far beyond any double.
    constexpr int64_t FAR = int64_t{1} << 40;
    int64_t magnitude = 0;
    bool significant = false;
    // JSON allows no digits after a leading zero, so "012" ends after its "0" here.
    if (text[i] == '0') {
        ++i;
    } else {
        significant = true;
        const std::size_t start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        // One less than the digit count: "123" is 1.23e2, so its magnitude is 2.
        magnitude = std::min<int64_t>(static_cast<int64_t>(i - start) - 1, FAR);
    }
    if (i + 1 < n && text[i] == '.' && IsDigit(text[i + 1])) {
        ++i;
        int64_t zeros = 0;
        while (i < n && IsDigit(text[i])) {
            if (!significant && text[i] != '0') {
                significant = true;
                // In "0.005" two zeros precede the 5, which gives -3, as in 5e-3. Once a
                // significant digit is seen, later ones leave the magnitude alone.
                magnitude = -(zeros + 1);
            }
            zeros += significant ? 0 : 1;
            ++i;
        }
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index looks ahead, and `i` moves only if a digit follows, so the "e" of "1e"
        // or "1e+" is not counted as part of the number.
        std::size_t j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            int64_t exponent = 0;
            while (j < n && IsDigit(text[j])) {
                // Capping at each step keeps an exponent of any length from overflowing int64_t.
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), FAR);
                ++j;
            }
            magnitude += negative ? -exponent : exponent;
            i = j;
        }
    }
    // Below 1e308 a number always fits; from 1e309 on it never does; in between the parser
    // itself says.
    overflows = false;
    // A number made of zeros alone, such as 0e999, is never significant and so never overflows.
    // 12.5e307 has magnitude 1 + 307 = 308 and goes to the parser, which is needed there because
    // 1.7e308 fits in a double and 1.8e308 does not.
    if (significant && magnitude >= 309) {
        overflows = true;
    } else if (significant && magnitude == 308) {
        OverflowProbe probe;
        const std::string token(text.substr(at, i - at));
        nlohmann::json::sax_parse(token, &probe);
        overflows = probe.overflow;
    }
    return i - at;
}

// The parser stops at a number too large for a double ("1e400"), which would cost the whole
// file. Such numbers are overwritten with null (padded with spaces) in a copy of the text, so
// the reader drops their keys alone. True when there was one, with the copy in `out`.
bool BlankOverflowingNumbers(const std::string& text, std::string& out) {
    bool found = false;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped character is skipped, so that \" does not end the string and digits
            // inside texts are never taken for numbers.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c))
            continue;
        bool overflows = false;
        const std::size_t length = NumberAt(text, i, overflows);
        if (overflows) {
            // The text is copied only at the first hit. Each replacement keeps the length, "1e400"
            // becoming "null" and one space, so positions found in `text` stay right in `out`.
            if (!found)
                out = text;
            found = true;
            // The shortest number that overflows ("1e309") is longer than "null".
            out.replace(i, length, "null" + std::string(length - 4, ' '));
        }
        // Stops on the number's last character, as the loop adds the final step. A length of 0, as
        // for a lone "-", moves on by one character.
        i += length > 0 ? length - 1 : 0;
    }
    return found;
}

std::string Quote(const std::string& text) {
    // Names come from the file or the caller, so invalid UTF-8 is replaced rather than left to
    // throw while a message is being built.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Both readers ask this before adding a key, which keeps each key in at most one of the three
// maps.
bool PrefsData::Contains(const std::string& key) const {
    return ints.contains(key) || floats.contains(key) || strings.contains(key);
}

void PrefsData::Erase(const std::string& key) {
    ints.erase(key);
    floats.erase(key);
    strings.erase(key);
}

// All three members are written even when their maps are empty. Texts go in as they are; invalid
// UTF-8 matters only when the document is dumped.
nlohmann::json PrefsData::ToJson() const {
    nlohmann::json document = nlohmann::json::object();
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

namespace {

// Values sit two levels deep, and anything deeper is skipped, but nesting past this limit fails
// the whole read.
constexpr int MAX_DEPTH = 64;

// Builds the document's values as the parser goes, without a JSON tree: the root's members are
// the three sections, each an object of key and value. Whatever does not fit that shape is
// skipped and noted, so one bad value costs only its own key.
class LenientReader final : public nlohmann::json::json_sax_t {
public:
    // Keeps references to all three arguments, so they must outlive the reader.
    LenientReader(PrefsData& data, const PrefsReadRules& rules, std::vector<std::string>& dropped)
        : m_Data(data), m_Rules(rules), m_Dropped(dropped) {}

    // Why the read stopped. It is set wherever a callback returns false, and FromText turns it
    // into the failure.
    std::string fatal;

    // No section accepts null, so a number blanked out before parsing arrives here and costs only
    // its own key.
    bool null() override { return Scalar(nullptr); }
    bool boolean(bool value) override { return Scalar(value); }
    bool number_integer(number_integer_t value) override { return Scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return Scalar(value); }
    bool string(string_t& value) override { return Scalar(value); }
    bool binary(binary_t&) override { return Scalar(nullptr); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // Names deeper than a section are ignored, so m_Member and m_Key keep naming the value being
    // skipped.
    bool key(string_t& name) override {
        if (m_Depth == 1)
            m_Member = name;
        else if (m_Depth == 2)
            m_Key = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        fatal = e.what();
        return false;
    }

private:
    enum class Section { Int, Float, String, Skipped };

    // Counts the level first, then judges it. In {"int":{"a":1}} the root makes the depth 1, the
    // section makes it 2 and picks Section::Int, and the 1 reaches Scalar at depth 2.
    bool Open(bool object) {
        if (++m_Depth > MAX_DEPTH) {
            fatal = "nested deeper than " + std::to_string(MAX_DEPTH);
            return false;
        }
        if (m_Depth == 1 && !object) {
            fatal = "the root is not an object";
            return false;
        }
        if (m_Depth == 2) {
            m_Section = SectionOf(m_Member);
            if (m_Section == Section::Skipped)
                Drop(object ? "unknown member " + Quote(m_Member) + " left out"
                            : "member " + Quote(m_Member) + " is not an object");
            else if (!object) {
                Drop("member " + Quote(m_Member) + " is not an object");
                // The elements of an array also arrive at depth 2 but have no key; without this,
                // those of "int":[1,2] would be stored under whatever m_Key last held.
                m_Section = Section::Skipped;
            }
        } else if (m_Depth == 3 && m_Section != Section::Skipped) {
            // Noted once on the way in; Scalar then ignores the contents, because they lie deeper
            // than 2.
            DropKey(object ? "is an object" : "is an array");
        }
        return true;
    }

    bool Close() {
        --m_Depth;
        return true;
    }

    static Section SectionOf(const std::string& member) {
        if (member == INT_MEMBER)
            return Section::Int;
        if (member == FLOAT_MEMBER)
            return Section::Float;
        if (member == STRING_MEMBER)
            return Section::String;
        return Section::Skipped;
    }

    // Returns false only for a root that is a bare value. A value that does not fit is noted and
    // parsing goes on.
    template <typename T> bool Scalar(T&& value) {
        if (m_Depth == 0) {
            fatal = "the root is not an object";
            return false;
        }
        if (m_Depth == 1) {
            if (SectionOf(m_Member) == Section::Skipped)
                Drop("unknown member " + Quote(m_Member) + " left out");
            else
                Drop("member " + Quote(m_Member) + " is not an object");
            return true;
        }
        // Whatever is skipped here was already noted when Open met its container.
        if (m_Depth != 2 || m_Section == Section::Skipped)
            return true;
        // Wrapped as a JSON value so that the checks are the same ones FromJson applies.
        const nlohmann::json json(std::forward<T>(value));
        switch (m_Section) {
        case Section::Int:
            if (const std::optional<int32_t> number = ReadInt(json))
                PutInt(*number);
            else
                DropKey("is not a 32-bit integer");
            break;
        case Section::Float:
            if (const std::optional<float> number = ReadFloat(json))
                PutOther(m_Data.floats, *number);
            else
                DropKey("is not a finite 32-bit float");
            break;
        case Section::String:
            if (json.is_string())
                PutOther(m_Data.strings, json.get<std::string>());
            else
                DropKey("is not a text");
            break;
        case Section::Skipped:
            break;
        }
        return true;
    }

    bool IsScoreKey() const {
        for (const std::string& key : m_Rules.scoreKeys)
            if (key == m_Key)
                return true;
        return false;
    }

    // Settles duplicates as they arrive. For a score key, 5 and then 9 leaves 9, and 9 and then 5
    // leaves 9 too; for other keys the first value stays, whichever section it came from.
    void PutInt(int32_t number) {
        // Raised to 0 before duplicates are compared, so a negative score can never be stored.
        if (IsScoreKey() && number < 0) {
            DropKey("is negative; read as 0");
            number = 0;
        }
        if (!m_Data.Contains(m_Key)) {
            m_Data.ints.emplace(m_Key, number);
            return;
        }
        const auto it = m_Data.ints.find(m_Key);
        if (IsScoreKey() && it != m_Data.ints.end()) {
            DropKey("appears twice; kept the greater value");
            it->second = std::max(it->second, number);
        } else if (IsScoreKey()) {
            // A score is a number: given also as a text or a float, the number wins.
            DropKey("appears twice; kept the number");
            // The earlier value sits in the floats or the texts here, so it is erased to keep the
            // key in one map only.
            m_Data.Erase(m_Key);
            m_Data.ints.emplace(m_Key, number);
        } else {
            DropKey("appears twice; kept the first value");
        }
    }

    // Handles the opposite order to PutInt: a score already held as a number stays when a text or
    // float follows. Both notes leave the stored value untouched and differ only in the reason
    // given.
    template <typename Map, typename Value> void PutOther(Map& map, Value value) {
        if (IsScoreKey() && m_Data.ints.contains(m_Key))
            DropKey("appears twice; kept the number");
        else if (m_Data.Contains(m_Key))
            DropKey("appears twice; kept the first value");
        else
            map.emplace(m_Key, std::move(value));
    }

    // Also used for values that were changed rather than lost, such as a negative score.
    // FilePrefsStore::Load keeps a copy of the file as soon as there is one note.
    void DropKey(const std::string& why) { Drop(Quote(m_Member) + "/" + Quote(m_Key) + " " + why); }
    void Drop(std::string line) { m_Dropped.push_back(std::move(line)); }

    PrefsData& m_Data;
    const PrefsReadRules& m_Rules;
    std::vector<std::string>& m_Dropped;
    // How many objects and arrays are open: 0 before the root, 1 among its members, 2 inside a
    // section.
    int m_Depth = 0;
    Section m_Section = Section::Skipped;
    std::string m_Member;
    std::string m_Key;
};

} // namespace

Result<PrefsData> PrefsData::FromText(const std::string& text, const PrefsReadRules& rules,
                                      std::vector<std::string>* dropped) {
    PrefsData data;
    std::vector<std::string> notes;
    LenientReader reader(data, rules, notes);
    bool parsed = false;
    std::string blanked;
    // Refers to the caller's text unless a number had to be blanked, so an ordinary file is not
    // copied.
    const std::string& source = BlankOverflowingNumbers(text, blanked) ? blanked : text;
    try {
        parsed = nlohmann::json::sax_parse(source, &reader);
    } catch (const nlohmann::json::exception& e) {
        reader.fatal = e.what();
    }
    // On failure the notes are thrown away and `dropped` is left as it was; only a finished parse
    // overwrites it.
    if (!parsed)
        return Status::Failed(reader.fatal.empty() ? "not a JSON document" : reader.fatal);
    if (dropped)
        *dropped = std::move(notes);
    return data;
}

// Unlike FromText it mends nothing: an unknown member, a value that does not fit or a repeated key
// fails the whole document, and the values gathered so far are discarded.
Result<PrefsData> PrefsData::FromJson(const nlohmann::json& document) {
    if (!document.is_object())
        return Status::Failed("the root is not an object");
    PrefsData data;
    for (const auto& [member, values] : document.items()) {
        if (member != INT_MEMBER && member != FLOAT_MEMBER && member != STRING_MEMBER)
            return Status::Failed("unknown member " + Quote(member));
        if (!values.is_object())
            return Status::Failed("member " + Quote(member) + " is not an object");
        for (const auto& [key, value] : values.items()) {
            // A JSON object holds each key once, so a hit here means that an earlier member
            // already used the key.
            if (data.Contains(key))
                return Status::Failed("key " + Quote(key) + " appears in more than one member");
            // Stays null when the value was stored, so all three types share one failure message
            // below.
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
            if (fault)
                return Status::Failed(Quote(member) + "/" + Quote(key) + " " + fault);
        }
    }
    return data;
}

} // namespace engine
