#include "platform/render/Inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr int MAX_BITS = 15;
constexpr int MAX_LENGTH_CODES = 286;
constexpr int MAX_DISTANCE_CODES = 30;
constexpr int FIXED_LENGTH_CODES = 288;
// Codes up to this many bits are found with one look-up; longer ones bit by bit.
constexpr int FAST_BITS = 9;

const uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t DISTANCE_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
const uint8_t CODE_LENGTH_ORDER[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
    std::array<uint16_t, MAX_BITS + 1> count{};
    std::array<uint16_t, FIXED_LENGTH_CODES> symbol{};
    // Indexed by the next FAST_BITS bits of the stream: the symbol and its code's length, or
    // length 0 when the code is longer (or no code starts so).
    std::array<uint16_t, 1 << FAST_BITS> fastSymbol{};
    std::array<uint8_t, 1 << FAST_BITS> fastLength{};
};

uint32_t Reverse(uint32_t code, int length) {
    uint32_t out = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        out = (out << 1) | (code & 1u);
    return out;
}

// Builds the code of `n` symbols with these lengths. Answers 0 for a complete code, more
// than 0 for an incomplete one (codes left unused) and less than 0 for an over-full one.
int Build(Huffman& h, const uint8_t* lengths, int n) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s)
        ++h.count[lengths[s]];
    int left = 1;
    for (int len = 1; len <= MAX_BITS; ++len) {
        left = (left << 1) - h.count[len];
        if (left < 0)
            return left;
    }
    std::array<uint16_t, MAX_BITS + 2> offset{};
    for (int len = 1; len <= MAX_BITS; ++len)
        offset[len + 1] = static_cast<uint16_t>(offset[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
        if (lengths[s] != 0)
            h.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);

    h.fastLength.fill(0);
    uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= FAST_BITS; ++len, code <<= 1) {
        for (int i = 0; i < h.count[len]; ++i, ++code, ++index) {
            // The stream gives a code's first bit first: the table is indexed by it reversed.
            for (uint32_t e = Reverse(code, len); e < (1u << FAST_BITS); e += 1u << len) {
                h.fastSymbol[e] = h.symbol[index];
                h.fastLength[e] = static_cast<uint8_t>(len);
            }
        }
    }
    return left;
}

// Bits of the stream from the lowest up, with zero bits past its end; `Overrun` tells when
// those were used.
class BitReader {
public:
    BitReader(std::string_view data, size_t start) : m_Data(data), m_Pos(start) {}

    uint32_t Bits(int n) {
        if (n == 0)
            return 0;
        Refill();
        const uint32_t value = static_cast<uint32_t>(m_Buffer & ((uint64_t{1} << n) - 1));
        Drop(n);
        return value;
    }
    // The next symbol of `h`, or -1 when no code of it starts here.
    int Decode(const Huffman& h) {
        Refill();
        const uint32_t next = static_cast<uint32_t>(m_Buffer & ((1u << FAST_BITS) - 1));
        if (const int length = h.fastLength[next]) {
            Drop(length);
            return h.fastSymbol[next];
        }
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= MAX_BITS; ++len) {
            code |= static_cast<int>((m_Buffer >> (len - 1)) & 1u);
            const int count = h.count[len];
            if (code - count < first) {
                Drop(len);
                return h.symbol[index + (code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }
    // Skips to the next whole byte and answers its offset in the data.
    size_t AlignToByte() {
        Drop(m_Count % 8);
        return m_Pos - static_cast<size_t>(m_Count / 8);
    }
    // Continues reading at byte `pos`.
    void Seek(size_t pos) {
        m_Pos = pos;
        m_Buffer = 0;
        m_Count = 0;
    }
    bool Overrun() const { return m_Pos * 8 - static_cast<size_t>(m_Count) > m_Data.size() * 8; }

private:
    void Refill() {
        while (m_Count <= 56) {
            const uint64_t byte =
                m_Pos < m_Data.size() ? static_cast<unsigned char>(m_Data[m_Pos]) : 0u;
            m_Buffer |= byte << m_Count;
            m_Count += 8;
            ++m_Pos;
        }
    }
    void Drop(int n) {
        m_Buffer >>= n;
        m_Count -= n;
    }

    std::string_view m_Data;
    size_t m_Pos;
    uint64_t m_Buffer = 0;
    int m_Count = 0;
};

using Status = InflateStatus;

uint32_t Adler32(std::string_view data) {
    uint32_t a = 1;
    uint32_t b = 0;
    // 5552 bytes is the most that can be summed before the sums must be reduced.
    for (size_t start = 0; start < data.size(); start += 5552) {
        const size_t end = std::min(data.size(), start + 5552);
        for (size_t i = start; i < end; ++i) {
            a += static_cast<unsigned char>(data[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

class Inflater {
public:
    Inflater(std::string_view data, size_t limit, size_t window, std::string& out)
        : m_In(data, 2), m_Data(data), m_Limit(limit), m_Window(window), m_Out(out) {}

    Status Run() {
        bool last = false;
        while (!last) {
            last = m_In.Bits(1) != 0;
            Status status = Status::Damaged;
            switch (m_In.Bits(2)) {
            case 0:
                status = Stored();
                break;
            case 1:
                status = Codes(FixedLengths(), FixedDistances());
                break;
            case 2:
                status = Dynamic();
                break;
            default:
                break;
            }
            if (status != Status::Complete)
                return status;
            if (m_In.Overrun())
                return Status::Damaged;
        }
        // The checksum of the whole output follows, most significant byte first.
        const size_t pos = m_In.AlignToByte();
        // Nothing may follow it: a decoder warns of data past the stream's end.
        if (m_In.Overrun() || m_Data.size() - pos != 4)
            return Status::Damaged;
        uint32_t check = 0;
        for (size_t i = 0; i < 4; ++i)
            check = (check << 8) | static_cast<unsigned char>(m_Data[pos + i]);
        return check == Adler32(m_Out) ? Status::Complete : Status::Damaged;
    }

private:
    bool Fits(size_t n) const { return n <= m_Limit - m_Out.size(); }

    Status Stored() {
        const size_t pos = m_In.AlignToByte();
        if (m_In.Overrun() || pos + 4 > m_Data.size())
            return Status::Damaged;
        auto byte = [this](size_t i) { return static_cast<unsigned char>(m_Data[i]); };
        const uint32_t length = byte(pos) | (byte(pos + 1) << 8);
        const uint32_t check = byte(pos + 2) | (byte(pos + 3) << 8);
        if ((length ^ 0xffffu) != check || length > m_Data.size() - pos - 4)
            return Status::Damaged;
        if (!Fits(length))
            return Status::TooLarge;
        m_Out.append(m_Data.substr(pos + 4, length));
        m_In.Seek(pos + 4 + length);
        return Status::Complete;
    }

    static const Huffman& FixedLengths() {
        static const Huffman code = [] {
            std::array<uint8_t, FIXED_LENGTH_CODES> lengths{};
            for (int s = 0; s < FIXED_LENGTH_CODES; ++s)
                lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            Huffman h;
            Build(h, lengths.data(), FIXED_LENGTH_CODES);
            return h;
        }();
        return code;
    }
    static const Huffman& FixedDistances() {
        static const Huffman code = [] {
            std::array<uint8_t, MAX_DISTANCE_CODES> lengths{};
            lengths.fill(5);
            Huffman h;
            Build(h, lengths.data(), MAX_DISTANCE_CODES);
            return h;
        }();
        return code;
    }

    Status Dynamic() {
        const int lengthCodes = static_cast<int>(m_In.Bits(5)) + 257;
        const int distanceCodes = static_cast<int>(m_In.Bits(5)) + 1;
        const int codeLengthCodes = static_cast<int>(m_In.Bits(4)) + 4;
        if (lengthCodes > MAX_LENGTH_CODES || distanceCodes > MAX_DISTANCE_CODES)
            return Status::Damaged;
        std::array<uint8_t, 19> codeLengths{};
        for (int i = 0; i < codeLengthCodes; ++i)
            codeLengths[CODE_LENGTH_ORDER[i]] = static_cast<uint8_t>(m_In.Bits(3));
        Huffman lengthCode;
        if (Build(lengthCode, codeLengths.data(), 19) != 0)
            return Status::Damaged; // this code must be complete

        std::array<uint8_t, MAX_LENGTH_CODES + MAX_DISTANCE_CODES> lengths{};
        const int total = lengthCodes + distanceCodes;
        for (int i = 0; i < total;) {
            const int symbol = m_In.Decode(lengthCode);
            if (symbol < 0 || m_In.Overrun())
                return Status::Damaged;
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (i == 0)
                    return Status::Damaged; // nothing to repeat
                repeated = lengths[i - 1];
                times = 3 + static_cast<int>(m_In.Bits(2));
            } else if (symbol == 17) {
                times = 3 + static_cast<int>(m_In.Bits(3));
            } else {
                times = 11 + static_cast<int>(m_In.Bits(7));
            }
            if (times > total - i)
                return Status::Damaged;
            while (times--)
                lengths[i++] = repeated;
        }
        if (lengths[256] == 0)
            return Status::Damaged; // no end of block
        // An incomplete code is taken only when it is a single code of one bit.
        Huffman literals;
        int left = Build(literals, lengths.data(), lengthCodes);
        if (left < 0 || (left > 0 && lengthCodes != literals.count[0] + literals.count[1]))
            return Status::Damaged;
        Huffman distances;
        left = Build(distances, lengths.data() + lengthCodes, distanceCodes);
        if (left < 0 || (left > 0 && distanceCodes != distances.count[0] + distances.count[1]))
            return Status::Damaged;
        return Codes(literals, distances);
    }

    Status Codes(const Huffman& literals, const Huffman& distances) {
        for (;;) {
            const int symbol = m_In.Decode(literals);
            if (symbol < 0 || m_In.Overrun())
                return Status::Damaged;
            if (symbol < 256) {
                if (!Fits(1))
                    return Status::TooLarge;
                m_Out.push_back(static_cast<char>(symbol));
                continue;
            }
            if (symbol == 256)
                return Status::Complete;
            const int lengthIndex = symbol - 257;
            if (lengthIndex >= 29)
                return Status::Damaged;
            const uint32_t length = LENGTH_BASE[lengthIndex] + m_In.Bits(LENGTH_EXTRA[lengthIndex]);
            const int distanceIndex = m_In.Decode(distances);
            if (distanceIndex < 0 || distanceIndex >= MAX_DISTANCE_CODES)
                return Status::Damaged;
            const uint32_t distance =
                DISTANCE_BASE[distanceIndex] + m_In.Bits(DISTANCE_EXTRA[distanceIndex]);
            if (distance > m_Out.size() || distance > m_Window)
                return Status::Damaged; // before the output's start or its window
            if (!Fits(length))
                return Status::TooLarge;
            // Byte by byte: a copy may overlap the bytes it makes.
            for (uint32_t i = 0; i < length; ++i)
                m_Out.push_back(m_Out[m_Out.size() - distance]);
        }
    }

    BitReader m_In;
    std::string_view m_Data;
    size_t m_Limit;
    size_t m_Window;
    std::string& m_Out;
};

} // namespace

InflateStatus Inflate(std::string_view data, std::size_t limit, std::string& out) {
    out.clear();
    if (data.size() < 2)
        return Status::Damaged;
    const auto cmf = static_cast<unsigned char>(data[0]);
    const auto flg = static_cast<unsigned char>(data[1]);
    // Deflate with a window of at most 32 KB, a header checksum that holds, no preset
    // dictionary.
    if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20))
        return Status::Damaged;
    // Room for what the limit allows, up to a size that is only ever reached in steps.
    out.reserve(std::min(limit, std::size_t{64} << 20));
    Inflater inflater(data, limit, std::size_t{1} << ((cmf >> 4) + 8), out);
    return inflater.Run();
}

} // namespace engine
