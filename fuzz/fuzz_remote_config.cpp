// The remote configuration body read by ParseRemoteConfigBody.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Report(test::RunRemoteConfigBody(fuzz::Bytes(data, size)));
}
