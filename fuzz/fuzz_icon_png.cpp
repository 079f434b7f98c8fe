// PNG icons whose chunks are whole and checksummed, built from the input, so that mutations
// reach the image data, the checks on it and the decoder: the first bytes choose the header
// (size, colour type and depth, interlacing) and whether the rest is the picture's rows,
// compressed here, or its compressed stream itself.
#include <string>

#include "FuzzTarget.h"
#include "fuzz/PictureHarness.h"
#include "support/PictureBytes.h"

namespace {

struct Kind {
    int colourType;
    int bitDepth;
};
const Kind KINDS[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                      {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    const Kind kind = KINDS[data[2] % std::size(KINDS)];
    test::PngHeader header;
    // Mostly small pictures; some on either side of the side limit.
    const bool large = (data[3] & 4) != 0;
    header.width = large ? 500 + data[0] % 24 : 1 + data[0] % 48;
    header.height = large ? 1 + data[1] % 8 : 1 + data[1] % 48;
    header.colourType = kind.colourType;
    header.bitDepth = kind.bitDepth;
    header.interlaced = (data[3] & 1) != 0;
    const std::string rest = std::string(fuzz::Bytes(data + 5, size - 5));
    const std::string stream = (data[3] & 2) ? rest : test::Zlib(rest, data[4] % 10);
    std::vector<std::pair<std::string, std::string>> chunks;
    if (kind.colourType == 3) {
        std::string palette;
        for (int i = 0; i < (1 << kind.bitDepth); ++i)
            palette += std::string(3, static_cast<char>(i * 255 / ((1 << kind.bitDepth) - 1)));
        chunks.emplace_back("PLTE", palette);
    }
    if (data[3] & 8)
        chunks.emplace_back("tRNS", std::string(fuzz::Bytes(data, std::min<size_t>(size, 6))));
    static test::IconHarness harness;
    return fuzz::Report(harness.Run(test::Png(header, stream, chunks)));
}
