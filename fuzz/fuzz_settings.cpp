// The --settings file read by Settings::ApplyFile.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::SettingsHarness harness;
    return fuzz::Report(harness.Run(fuzz::Bytes(data, size)));
}
