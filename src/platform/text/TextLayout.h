// How a label's text stands in its box: at its own size when it fits; else smaller, down to a
// floor; else on more lines, at the largest size from its own down to the floor at which the
// lines fit; and only when even that fails, smaller than the floor. A text is never cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

// The lengths a layout needs, measured at a whole pixel size.
class LineMeasure {
public:
    virtual ~LineMeasure() = default;
    virtual float Width(std::string_view line, int pixelSize, bool bold) = 0;
    // By the fonts `text` is drawn with.
    virtual float LineHeight(std::string_view text, int pixelSize, bool bold) = 0;
    virtual float LineSkip(std::string_view text, int pixelSize, bool bold) = 0;
};

// The text shaper's lengths.
LineMeasure& ShaperLines();

struct TextFit {
    float size = 0.0f; // the size the text is drawn at, in the label's units
    std::string text;  // the text with the line breaks the layout added
    Vec2 extent{};     // the laid-out block, in the label's units
    int lines = 1;
    bool belowFloor = false; // it fits only smaller than its floor
    bool fits = true;        // false when nothing fits (drawn at the smallest size tried)
};

// A share of the box's width that is kept free, for the rounding of glyph positions at the
// output's own pixel size.
constexpr float FIT_WIDTH_MARGIN = 0.03f;

// Lays out `text` (lines split at '\n') of `fontSize` in `box` (both in the label's units),
// shrinking no further than `floor` times the size before it wraps. Lengths are measured at
// `referencePixels` and scaled to the label's units.
[[nodiscard]] TextFit FitText(std::string_view text, float fontSize, bool bold, Vec2 box,
                              float floor, int referencePixels, LineMeasure& measure);

// A label's layout, made again only when its text, size, weight, box or the fonts changed: a
// label that stays the same costs a comparison and no allocation.
class FitCache {
public:
    const TextFit& Get(const std::string& text, float fontSize, bool bold, Vec2 box, float floor,
                       int referencePixels);

private:
    TextFit m_Fit;
    std::string m_Text;
    float m_FontSize = -1.0f;
    bool m_Bold = false;
    Vec2 m_Box{};
    float m_Floor = 0.0f;
    uint32_t m_Revision = 0;
    bool m_Valid = false;
};

} // namespace engine
