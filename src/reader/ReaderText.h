// A line of text for the page's reader, built in place: a fixed buffer that patterns with
// numbered places ("Row {0}, column {1}") fill with words and numbers, so that describing a
// frame allocates nothing. A text that would overrun the buffer is cut at its end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Orvo::reader {

// One value for a numbered place: a word or a whole number.
struct TextArg {
    TextArg(std::string_view word) : text(word) {}
    TextArg(const char* word) : text(word) {}
    TextArg(int value) : number(value), isNumber(true) {}
    TextArg(int64_t value) : number(value), isNumber(true) {}

    std::string_view text;
    int64_t number = 0;
    bool isNumber = false;
};

class ReaderText {
public:
    static constexpr std::size_t CAPACITY = 1536;

    void Clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    std::string_view view() const { return {m_Chars.data(), m_Size}; }

    ReaderText& Append(std::string_view text);
    ReaderText& Append(int64_t number);
    // Appends `pattern` with {0} … {9} replaced by `args` in that order; a place without an
    // argument is left out.
    ReaderText& Format(std::string_view pattern, std::initializer_list<TextArg> args);
    // Appends `separator` first unless the text is empty.
    ReaderText& Separate(std::string_view separator);

private:
    std::array<char, CAPACITY> m_Chars{};
    std::size_t m_Size = 0;
};

} // namespace Orvo::reader
