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

} // namespace
