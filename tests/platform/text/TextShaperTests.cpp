// The shaper's runs: a line split by direction, script and font and put in the order a reader
// of it reads, and the size of a drawn label matching what the shaper measured.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Locale.h"
#include "platform/text/TextShaper.h"

namespace {

using engine::TextShaper;

struct Speaking {
    explicit Speaking(const char* code) { engine::Locale::Use({code}); }
    ~Speaking() { engine::Locale::Reset(); }
};

TEST(TextShaperTest, AnArabicLineReadsFromTheRightWithItsLatinNameAsOneLeftToRightRun) {
    Speaking arabic("ar");
    TextShaper& shaper = TextShaper::Get();
    // "A game by the makers of Tilvara": the name ends the sentence, so it stands leftmost.
    const std::u32string line = engine::DecodeUtf8("لعبة من صانعي Tilvara");
    const auto runs = shaper.VisualRuns("لعبة من صانعي Tilvara");
    ASSERT_GE(runs.size(), 2u);
    EXPECT_FALSE(runs.front().rightToLeft);
    EXPECT_EQ(line.substr(runs.front().begin, runs.front().end - runs.front().begin), U"Tilvara");
    EXPECT_FALSE(runs.front().languageFont) << "Latin letters come from the built-in font";
    EXPECT_TRUE(runs.back().rightToLeft);
    EXPECT_EQ(runs.back().begin, 0u) << "the sentence's start stands rightmost";
    EXPECT_TRUE(runs.back().languageFont);
    // A praise's closing mark goes with the word, at its left end.
    const auto praise = shaper.VisualRuns("رائع!");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_TRUE(praise[0].rightToLeft);
}

TEST(TextShaperTest, NumbersAndEnglishFallbacksReadFromTheLeftInEveryLanguage) {
    for (const char* code : {"ar", "en"}) {
        Speaking speaking(code);
        for (const char* text : {"+ 30", "12 345", "Fresh boards every day."})
            for (const TextShaper::RunInfo& run : TextShaper::Get().VisualRuns(text))
                EXPECT_FALSE(run.rightToLeft) << code << ": " << text;
    }
}

TEST(TextShaperTest, ADrawnLabelIsAsLargeAsMeasuredAndHasRoomForItsMarks) {
    Speaking hindi("hi");
    TextShaper& shaper = TextShaper::Get();
    for (const char* text : {"नया रिकॉर्ड!", "Tilvara", "खेल समाप्त"}) {
        engine::Image image;
        ASSERT_TRUE(shaper.Render(text, 40, true, 1, image)) << text;
        const engine::Vec2 size = shaper.MeasureLine(text, 40, true);
        EXPECT_EQ(image.width(), static_cast<int>(size.x)) << text;
        EXPECT_EQ(image.height(), static_cast<int>(size.y)) << text;
        // No ink on the top or bottom row: the marks above and below the letters are inside.
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(image.data()[x] >> 24, 0u) << text;
            EXPECT_EQ(image.data()[(image.height() - 1) * image.width() + x] >> 24, 0u) << text;
        }
    }
}

} // namespace

namespace {

TEST(TextShaperTest, ATextWaitsForItsFontOnItsWayAndIsDrawnWhenTheFontWillNotCome) {
    Speaking english("en"); // no language font: Arabic letters are in none of the fonts
    TextShaper& shaper = TextShaper::Get();
    engine::Image image;
    shaper.ExpectLanguageFonts();
    EXPECT_TRUE(shaper.Render("Tilvara", 40, false, 1, image)) << "the built-in font has it";
    EXPECT_FALSE(shaper.Render("رائع!", 40, false, 1, image)) << "waits for the font";
    const uint32_t before = shaper.revision();
    shaper.LanguageFontFailed(false);
    EXPECT_GT(shaper.revision(), before) << "labels waiting for the font are made again";
    EXPECT_TRUE(shaper.Render("رائع!", 40, false, 1, image)) << "a failed font waits no more";
    EXPECT_FALSE(shaper.Render("رائع!", 40, true, 1, image)) << "the bold one is still on its way";
    shaper.LanguageFontFailed(true);
    EXPECT_TRUE(shaper.Render("رائع!", 40, true, 1, image));
}

} // namespace
