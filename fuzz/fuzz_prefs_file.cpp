// The preference file read by FilePrefsStore::Load.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::PrefsFileHarness harness;
    return fuzz::Report(harness.Run(fuzz::Bytes(data, size)));
}
