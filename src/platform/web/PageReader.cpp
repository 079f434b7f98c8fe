/*
 * Links the engine to a reader object on the web page, in both directions. Outward, each Reader
 * function passes numbers, and text as a pointer with a byte length, to a JavaScript stub that
 * does nothing when the page has no reader. Inward, the page calls the exported C functions at the
 * end, which forward to the callbacks kept in Hooks(). Presses that arrive before OnReaderPress
 * has stored a callback are dropped.
 */
#include "platform/web/PageReader.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {

struct ReaderHooks {
    ReaderPresses presses;
    std::function<void(bool)> motion;
};

// Built on first use, so an exported function called before any registration finds empty
// callbacks.
ReaderHooks& Hooks() {
    static ReaderHooks hooks;
    return hooks;
}

// JavaScript: kept as written, since C++ formatting would change its operators.
// clang-format off
// Each call finds the page's reader; a page without one (an older shell) is left alone.
EM_JS(void, CallCaptions, (const char* board, int boardLength, const char* tray, int trayLength), {
    if (window.tilvaraReader)
        window.tilvaraReader.captions(UTF8ToString(board, boardLength), UTF8ToString(tray, trayLength));
});

EM_JS(void, CallLayout, (int width, int height, const int* areas), {
    if (!window.tilvaraReader)
        return;
    const at = function(i) {
        // The pointer is a byte address while HEAP32 is indexed in 4-byte ints, hence the shift;
        // each area takes four ints. For address 1000 and i = 2 the base is 250 + 8 = 258, which
        // is byte 1032.
        const base = (areas >> 2) + i * 4;
        // Copies the numbers into a new array, because the C++ array lives on the stack of
        // ReaderLayout and is gone once that returns.
        return [ HEAP32[base], HEAP32[base + 1], HEAP32[base + 2], HEAP32[base + 3] ];
    };
    window.tilvaraReader.layout(width, height, at(0), [ at(1), at(2), at(3) ]);
});

EM_JS(void, CallBoardShown, (int shown), {
    if (window.tilvaraReader)
        window.tilvaraReader.boardShown(shown != 0);
});

EM_JS(void, CallCell, (int index, const char* label, int length), {
    if (window.tilvaraReader)
        window.tilvaraReader.cell(index, UTF8ToString(label, length));
});

EM_JS(void, CallSlot, (int slot, const char* label, int length, int enabled, int picked), {
    if (window.tilvaraReader)
        window.tilvaraReader.slot(slot, UTF8ToString(label, length), enabled != 0, picked != 0);
});

EM_JS(void, CallScores, (const char* label, int length), {
    if (window.tilvaraReader)
        window.tilvaraReader.scores(UTF8ToString(label, length));
});

// pressed reaches the page as the plain number, not turned into a boolean as the flags of CallSlot
// are, so values other than 0 and 1 stay distinct.
EM_JS(void, CallButton, (int index, const char* label, int length, int x, int y, int width,
                         int height, int pressed), {
    if (window.tilvaraReader)
        window.tilvaraReader.button(index, UTF8ToString(label, length), [ x, y, width, height ],
                                    pressed);
});

EM_JS(void, CallButtonCount, (int count), {
    if (window.tilvaraReader)
        window.tilvaraReader.buttonCount(count);
});

EM_JS(void, CallText, (int index, const char* text, int length), {
    if (window.tilvaraReader)
        window.tilvaraReader.text(index, UTF8ToString(text, length));
});

EM_JS(void, CallTextCount, (int count), {
    if (window.tilvaraReader)
        window.tilvaraReader.textCount(count);
});

EM_JS(void, CallAnnounce, (const char* line, int length), {
    if (window.tilvaraReader)
        window.tilvaraReader.announce(UTF8ToString(line, length));
});

// Reports the current setting at once and again on each change; addListener serves browsers whose
// query object lacks addEventListener. Each call adds another listener and none is removed.
EM_JS(void, WatchReducedMotion, (), {
    if (!window.matchMedia)
        return;
    const query = window.matchMedia('(prefers-reduced-motion: reduce)');
    const report = function() { Module['_tilvara_page_reduced_motion'](query.matches ? 1 : 0); };
    if (query.addEventListener)
        query.addEventListener('change', report);
    else if (query.addListener)
        query.addListener(report);
    report();
});
// clang-format on

int Length(std::string_view text) {
    // Counts bytes, not characters, as UTF8ToString expects: "é" gives 2. The length must travel
    // along because a string_view need not end in a zero byte.
    return static_cast<int>(text.size());
}

} // namespace

void ReaderCaptions(std::string_view board, std::string_view tray) {
    CallCaptions(board.data(), Length(board), tray.data(), Length(tray));
}

void ReaderLayout(int width, int height, ReaderArea board, const std::array<ReaderArea, 3>& slots) {
    // The order is a contract with CallLayout, which reads area 0 as the board and areas 1 to 3 as
    // the slots.
    const int areas[16] = {board.x,    board.y,    board.width,    board.height,
                           slots[0].x, slots[0].y, slots[0].width, slots[0].height,
                           slots[1].x, slots[1].y, slots[1].width, slots[1].height,
                           slots[2].x, slots[2].y, slots[2].width, slots[2].height};
    CallLayout(width, height, areas);
}

void ReaderBoardShown(bool shown) {
    CallBoardShown(shown ? 1 : 0);
}

void ReaderCell(int index, std::string_view label) {
    CallCell(index, label.data(), Length(label));
}

void ReaderSlot(int slot, std::string_view label, bool enabled, bool picked) {
    CallSlot(slot, label.data(), Length(label), enabled ? 1 : 0, picked ? 1 : 0);
}

void ReaderScores(std::string_view label) {
    CallScores(label.data(), Length(label));
}

void ReaderButton(int index, std::string_view label, ReaderArea area, int pressed) {
    CallButton(index, label.data(), Length(label), area.x, area.y, area.width, area.height,
               pressed);
}

void ReaderButtonCount(int count) {
    CallButtonCount(count);
}

void ReaderText(int index, std::string_view text) {
    CallText(index, text.data(), Length(text));
}

void ReaderTextCount(int count) {
    CallTextCount(count);
}

void ReaderAnnounce(std::string_view line) {
    CallAnnounce(line.data(), Length(line));
}

void OnReaderPress(ReaderPresses presses) {
    Hooks().presses = std::move(presses);
}

void FollowReducedMotion(std::function<void(bool reduce)> changed) {
    // Must be read before the assignment below; a callback already in place means the page is
    // being watched, and a later call then only swaps the callback.
    const bool first = !Hooks().motion;
    // Stored before the watch starts, since WatchReducedMotion reports back during the call and
    // that first value would otherwise find no callback.
    Hooks().motion = std::move(changed);
    if (first)
        WatchReducedMotion();
}

} // namespace engine::web

extern "C" {

// No C++ code here calls these exports, so the keepalive mark is what stops the linker from
// removing them.
EMSCRIPTEN_KEEPALIVE void tilvara_reader_cell(int row, int column) {
    if (const auto& press = engine::web::Hooks().presses.cell)
        press(row, column);
}

EMSCRIPTEN_KEEPALIVE void tilvara_reader_slot(int slot) {
    if (const auto& press = engine::web::Hooks().presses.slot)
        press(slot);
}

EMSCRIPTEN_KEEPALIVE void tilvara_reader_button(int index) {
    if (const auto& press = engine::web::Hooks().presses.button)
        press(index);
}

// Called from WatchReducedMotion by its name with a leading underscore, so the two names must
// change together.
EMSCRIPTEN_KEEPALIVE void tilvara_page_reduced_motion(int reduce) {
    if (const auto& changed = engine::web::Hooks().motion)
        changed(reduce != 0);
}
}
