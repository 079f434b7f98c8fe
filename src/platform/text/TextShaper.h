// Measures and draws lines of text in any of the game's languages: each line is split into
// runs of one direction, one script and one font (the bidirectional algorithm by FriBiDi,
// the script of each character by HarfBuzz), every run is shaped by SDL_ttf with HarfBuzz in
// its own direction and script, and the runs stand in the order a reader of the line reads
// them. The fonts are the language's own (a subset of a Noto or DejaVu font for its texts)
// before the built-in one (DejaVu Sans cut down to Latin-1), each character taking the
// first that has it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace engine {

class TextShaper {
public:
    // The process's shaper, with the fonts of the language in use (Locale) once it is chosen.
    static TextShaper& Get();
    ~TextShaper();

    // Whether SDL_ttf started and a font was found; without one, nothing is drawn.
    bool ready() const;
    // Bumped whenever the fonts change (a page's font arrived), so laid-out and drawn texts
    // are made again.
    uint32_t revision() const;

    // The language's fonts, from resources "fonts/CODE-Regular" and "fonts/CODE-Bold" when
    // they exist (none for a language the built-in font covers); they are looked up again at
    // the first use after a call.
    void UseLanguage(std::string_view code, bool rightToLeft);
    // A font for the language arrived from outside (the page downloads it): `bytes` is a
    // TrueType font, kept for as long as the shaper lives.
    void AddLanguageFont(bool bold, std::string bytes);
    // The language's fonts are on their way: until each arrives, a text that needs one of its
    // glyphs is not drawn (rather than drawn with empty boxes).
    void ExpectLanguageFonts();
    // A font on its way will not come (the download failed): its texts are drawn at once with
    // the fonts there are, rather than waiting for ever.
    void LanguageFontFailed(bool bold);
    bool rightToLeft() const;

    // The width and height in pixels of one line (no '\n') at a pixel size.
    Vec2 MeasureLine(std::string_view line, int pixelSize, bool bold);
    // The height of one line of `text` and the distance from one line's top to the next's,
    // in pixels, by the fonts the text is drawn with.
    int LineHeight(std::string_view text, int pixelSize, bool bold);
    int LineSkip(std::string_view text, int pixelSize, bool bold);
    // Whether some font has a glyph for every character of `text` (characters that draw
    // nothing, such as spaces, line breaks and direction marks, count as covered); `missing`
    // gets the first that none has.
    bool Covers(std::string_view text, bool bold, char32_t* missing = nullptr);

    // Draws `text` (lines split at '\n') white on transparent into `out`, each line placed
    // left (0), centred (1) or right (2) in the widest; false when nothing can be drawn.
    bool Render(std::string_view text, int pixelSize, bool bold, int align, Image& out);

    // A line's runs as drawn, left to right: where each starts and ends in the line's code
    // points, whether it reads from right to left, and whether it takes the language's font
    // (else the built-in one). For tests and tools.
    struct RunInfo {
        size_t begin = 0;
        size_t end = 0;
        bool rightToLeft = false;
        bool languageFont = false;
    };
    std::vector<RunInfo> VisualRuns(std::string_view line, bool bold = false);

    // Fonts opened at sizes, kept up to this many.
    static constexpr size_t FONT_CACHE_CAPACITY = 24;

private:
    TextShaper();
    struct State;
    std::unique_ptr<State> m_State;
};

// The code points of UTF-8 text; a broken sequence gives U+FFFD and moves on by one byte.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
// Characters that draw nothing on their own and need no glyph: spaces, line breaks, tabs,
// zero-width spaces and joiners, direction marks.
bool DrawsNothing(char32_t c);

} // namespace engine
