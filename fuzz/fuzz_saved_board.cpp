// The saved board ("prefs_board_saved_data") read by Board::LoadBoardData.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* harness = new test::SavedBoardHarness();
    return fuzz::Report(harness->Run(fuzz::Bytes(data, size)));
}
