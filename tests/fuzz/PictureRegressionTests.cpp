// Every input that ever made the icon decoder fail, replayed through the harness the icon fuzz
// targets use (fuzz/fuzz_icon*.cpp), with the outcome the decoder must give now. A case stays
// here for good once it has found a fault.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/PictureHarness.h"
#include "support/PictureBytes.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool accepted;
};

void Replay(const std::vector<Case>& cases) {
    test::IconHarness harness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadOutcome outcome = harness.Run(c.bytes);
        EXPECT_EQ(outcome.fault, "");
        EXPECT_EQ(outcome.accepted, c.accepted);
    }
}

// The start of a JPEG whose frame header runs past the end, with "<svg" among its bytes: the
// decoder of the type it was handed refused it, the next decoder that recognised it (SVG)
// took it and lost 16 bytes. Now only the JPEG decoder is ever tried, after the walk of the
// file's segments has refused it.
TEST(PictureRegression, AJpegStartWithAnSvgTagIsRefusedAndNothingLeaks) {
    Replay({
        {"frame header past the end, then <svg",
         test::FromHex(
             "ffd8ffffffffc0d8100303030303030303030303030303030303030303030303030303030303"
             "0303030303030303030303030303030303030303030303030303030303030303030303030303"
             "0303030303030303033c73766703030303030303030303030303030303030303030303030303"
             "030303032000fe00ffff60"),
         false},
    });
}

// A grey picture's transparent level past its bit depth: libpng took the picture but wrote a
// warning of its own to standard error, beside the game's log. Such a chunk is left out now.
TEST(PictureRegression, TransparencyPastTheBitDepthIsLeftOutQuietly) {
    Replay({
        {"grey, 4 bits, level 16",
         test::Png({2, 1, 4, 0}, test::Zlib(std::string(2, '\0')),
                   {{"tRNS", std::string("\0\x10", 2)}}),
         true},
    });
}

// Image data that unpacks to exactly the picture's rows but has bytes after its stream's end:
// libpng decoded it and warned on standard error. Such data is refused now.
TEST(PictureRegression, ImageDataWithBytesAfterItsStreamIsRefusedQuietly) {
    Replay({
        {"grey 8 x 8, six bytes after the stream",
         test::Png({8, 8, 8, 0},
                   test::FromHex("789c63646064626661656367a48c01001fbc00e910000000ffff")),
         false},
    });
}

} // namespace
