// window.json read by the window's placement at start: any file gives no place or one a window
// can take, and a place written back reads as the same place.
#include "FuzzTarget.h"
#include "platform/backend/sdl/WindowPlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static test::ScratchDir dir;
    const std::filesystem::path file = dir.path() / "window.json";
    test::ScratchDir::Write(file, fuzz::Bytes(data, size));
    const std::optional<engine::WindowRect> place = engine::WindowPlacement::Load(file);
    test::ReadOutcome outcome;
    outcome.Expect(!place || size <= engine::WindowPlacement::MAX_FILE_BYTES,
                   "a file over the limit is not read");
    if (place) {
        outcome.Expect(place->width >= engine::WindowPlacement::MIN_WIDTH &&
                           place->height >= engine::WindowPlacement::MIN_HEIGHT,
                       "a place is at least the smallest window");
        outcome.Expect(engine::WindowPlacement::Parse(engine::WindowPlacement::Write(*place)) ==
                           place,
                       "a place written back reads the same");
    }
    return fuzz::Report(outcome);
}
