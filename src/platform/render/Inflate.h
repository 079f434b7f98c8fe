// Inflates a zlib stream up to a limit: a picture's compressed data is unpacked and checked
// here before any decoder is given it, so a small file cannot unpack to gigabytes, and a
// stream a decoder would stop on is refused first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class InflateStatus {
    Complete, // the stream is whole and well formed, its checksum included, and ends the data
    TooLarge, // it would inflate past the limit
    Damaged,  // anything else
};

// Inflates the zlib stream `data` (RFC 1950 around RFC 1951) into `out`, stopping as soon as
// the output would pass `limit` bytes (`out` then holds only a part). The work is bounded by
// the input and the limit, whatever the stream says.
InflateStatus Inflate(std::string_view data, std::size_t limit, std::string& out);

} // namespace engine
