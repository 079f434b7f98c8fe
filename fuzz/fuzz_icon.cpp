// A downloaded cross-promotion icon, whole, through the game's decoder and the icons' limits:
// a picture within them, or a refusal with a reason, in bounded time.
#include "FuzzTarget.h"
#include "fuzz/PictureHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::IconHarness harness;
    return fuzz::Report(harness.Run(fuzz::Bytes(data, size)));
}
