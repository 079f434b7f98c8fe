// A label's layout with a measure of fixed advances: as it is when it fits, smaller down to
// its floor, then on more lines at the largest size that fits, and only then below the floor;
// lines break at spaces, between ideographs and at zero-width spaces, never inside a letter
// and its marks, and a text is never cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/TextLayout.h"
#include "platform/text/TextShaper.h"

namespace {

// Every character is one pixel per pixel of size wide; lines are one size tall.
class Monospace : public engine::LineMeasure {
public:
    float Width(std::string_view line, int px, bool) override {
        return static_cast<float>(engine::DecodeUtf8(line).size()) * static_cast<float>(px);
    }
    float LineHeight(std::string_view, int px, bool) override { return static_cast<float>(px); }
    float LineSkip(std::string_view, int px, bool) override { return static_cast<float>(px); }
};

engine::TextFit Fit(const std::string& text, engine::Vec2 box, float floor = 0.7f) {
    Monospace m;
    // A size of 10 measured at 10 pixels: a character is 10 units wide (3 % of the box kept).
    return engine::FitText(text, 10.0f, false, box, floor, 10, m);
}

TEST(TextLayoutTest, ShrinksToTheFloorThenWrapsThenGoesBelowIt) {
    // Fits: 5 characters, 50 units, in 100.
    engine::TextFit fit = Fit("Hello", {100, 12});
    EXPECT_FLOAT_EQ(fit.size, 10.0f);
    EXPECT_EQ(fit.text, "Hello");
    // 12 characters in 100 * 0.97 = 97 units: 0.81 of the size, above the floor.
    fit = Fit("Hello world!", {100, 12});
    EXPECT_NEAR(fit.size, 10.0f * 97.0f / 120.0f, 1e-3f);
    EXPECT_EQ(fit.lines, 1);
    EXPECT_FALSE(fit.belowFloor);
    // 20 characters would need 0.485: on two lines they fit at 0.8 (12 characters of 8 in 97).
    fit = Fit("Hello world, goodbye", {100, 20});
    EXPECT_EQ(fit.text, "Hello world,\ngoodbye");
    EXPECT_NEAR(fit.size, 8.0f, 1e-3f);
    // With room for three lines, at full size (9 characters a line).
    fit = Fit("Hello world, goodbye", {100, 30});
    EXPECT_EQ(fit.lines, 3);
    EXPECT_FLOAT_EQ(fit.size, 10.0f);
    EXPECT_FALSE(fit.belowFloor);
    // Not even two lines fit at the floor: below it, on the lines that stand largest, never
    // cut, and said so.
    fit = Fit("Hello world, goodbye", {100, 12});
    EXPECT_EQ(fit.lines, 2);
    EXPECT_NEAR(fit.size, 6.0f, 1e-3f);
    EXPECT_TRUE(fit.belowFloor);
    EXPECT_LE(fit.extent.x, 100.0f);
    EXPECT_LE(fit.extent.y, 12.0f + 1e-3f);
}

TEST(TextLayoutTest, BreaksAtSpacesIdeographsAndZeroWidthSpacesNeverInsideALetter) {
    // Japanese breaks between characters, not before a closing mark.
    engine::TextFit fit = Fit("ゲームを終了しますか？", {60, 40});
    for (size_t at = fit.text.find('\n'); at != std::string::npos; at = fit.text.find('\n', at + 1))
        EXPECT_NE(fit.text.compare(at + 1, 3, "？"), 0) << fit.text;
    EXPECT_GE(fit.lines, 2);
    // Thai words are marked by zero-width spaces, which go at the breaks.
    fit = Fit("\u0E40\u0E25\u0E48\u0E19\u200B\u0E2D\u0E35\u0E01", {45, 40});
    EXPECT_EQ(fit.text, "\u0E40\u0E25\u0E48\u0E19\n\u0E2D\u0E35\u0E01");
    // A word too long for a line breaks between letters, a mark staying with its letter.
    fit =
        Fit("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
            {60, 60});
    for (size_t at = fit.text.find('\n'); at != std::string::npos; at = fit.text.find('\n', at + 1))
        EXPECT_NE(fit.text.compare(at + 1, 2, "\u0301"), 0) << fit.text;
    EXPECT_FALSE(fit.text.empty());
}

TEST(TextLayoutTest, KeepsTheTextsOwnLineBreaks) {
    const engine::TextFit fit = Fit("Clear a\nline", {100, 30});
    EXPECT_EQ(fit.text, "Clear a\nline");
    EXPECT_EQ(fit.lines, 2);
    EXPECT_FLOAT_EQ(fit.size, 10.0f);
}

} // namespace
