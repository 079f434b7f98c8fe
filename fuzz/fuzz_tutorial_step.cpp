// A tutorial step file read by TutorialController::ParseStep and played onto a board.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* harness = new test::TutorialStepHarness();
    return fuzz::Report(harness->Run(fuzz::Bytes(data, size)));
}
