// The notification contents document read by NotificationController.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* harness =
        new test::NotificationHarness(test::NotificationHarness::Document::Contents);
    return fuzz::Report(harness->Run(fuzz::Bytes(data, size)));
}
