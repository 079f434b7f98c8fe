// The --script file read by ParseScript.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Report(test::RunScript(fuzz::Bytes(data, size)));
}
