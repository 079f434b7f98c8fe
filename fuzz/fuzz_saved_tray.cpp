// The saved tray ("prefs_block_saved_data") read by BlockSpawner::LoadSavedBlocks.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* harness = new test::SavedTrayHarness();
    return fuzz::Report(harness->Run(fuzz::Bytes(data, size)));
}
