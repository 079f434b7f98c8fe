// What every fuzz target shares: the log kept quiet, the designer data mounted, and a broken
// promise of a reader turned into a finding (its message, then an abort that libFuzzer records
// with the input).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "content/DesignerData.h"
#include "fuzz/ReaderHarness.h"
#include "platform/core/Log.h"

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline int Report(const test::ReadOutcome& outcome) {
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    Orvo::app::MountDesignerData();
    return 0;
}
