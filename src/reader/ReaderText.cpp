/*
 * Builds text in a fixed buffer. Numbers, patterns and separators all end in the text form of
 * Append, the one place that writes characters and keeps the size within CAPACITY.
 */
#include "reader/ReaderText.h"

#include <algorithm>
#include <charconv>

namespace Orvo::reader {

ReaderText& ReaderText::Append(std::string_view text) {
    const std::size_t room = CAPACITY - m_Size;
    // If the first byte left out is a UTF-8 continuation byte, the cut moves back to the start of
    // that character. With room for 2 bytes of "a€", which takes 4, only "a" is kept.
    std::size_t count = std::min(room, text.size());
    // A cut text ends on a whole character.
    if (count < text.size())
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
            --count;
    std::copy_n(text.data(), count, m_Chars.data() + m_Size);
    m_Size += count;
    return *this;
}

ReaderText& ReaderText::Append(int64_t number) {
    // Ample for an int64_t, whose longest form is 20 characters with its sign.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    if (ec == std::errc())
        Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return *this;
}

ReaderText& ReaderText::Format(std::string_view pattern, std::initializer_list<TextArg> args) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find('{', i);
        if (open == std::string_view::npos || open + 2 >= pattern.size() ||
            pattern[open + 2] != '}' || pattern[open + 1] < '0' || pattern[open + 1] > '9') {
            // A brace that opens no valid place is kept as plain text, and the search goes on just
            // after it.
            const std::size_t end = open == std::string_view::npos ? pattern.size() : open + 1;
            Append(pattern.substr(i, end - i));
            i = end;
            continue;
        }
        Append(pattern.substr(i, open - i));
        const auto index = static_cast<std::size_t>(pattern[open + 1] - '0');
        if (index < args.size()) {
            const TextArg& arg = *(args.begin() + index);
            if (arg.isNumber)
                Append(arg.number);
            else
                Append(arg.text);
        }
        // Steps over the three characters of the place, even when it had no argument.
        i = open + 3;
    }
    return *this;
}

ReaderText& ReaderText::Separate(std::string_view separator) {
    if (!empty())
        Append(separator);
    return *this;
}

} // namespace Orvo::reader
