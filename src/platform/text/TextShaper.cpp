/*
 * Measures UTF-8 text and draws it as white pixels with varying alpha, using SDL_ttf with the
 * language's fonts first and a built-in one behind them. Text is decoded to code points, and each
 * line is cut into runs of one direction, script and face, then put in visual order. Measuring and
 * drawing walk the same runs, so their widths agree. The shared state holds the font bytes, a
 * small cache of open fonts and a revision that rises when the language or its fonts change. Open
 * fonts read those bytes in place, so they must be closed before the bytes go.
 */
#include "platform/text/TextShaper.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/core/Log.h"
#include "platform/res/Resources.h"

namespace engine {
namespace {

// The fonts of a stack, most wanted first: the language's own, then the built-in one.
enum FaceSlot { LANGUAGE_REGULAR, LANGUAGE_BOLD, BUILT_IN_REGULAR, BUILT_IN_BOLD, FACE_COUNT };

// A stretch [begin, end) of code points, not bytes, that can be shaped in one call. An odd level
// reads from right to left; `face` is a FaceSlot.
struct Run {
    size_t begin = 0;
    size_t end = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    int face = 0;
};

std::string ScriptName(hb_script_t script) {
    const hb_tag_t tag = hb_script_to_iso15924_tag(script);
    std::string name(4, ' ');
    // The tag packs four ASCII letters with the first in the top byte: for Latn, 0x4C61746E, the
    // shift by 24 gives 0x4C, 'L'.
    for (int i = 0; i < 4; ++i)
        name[static_cast<size_t>(i)] = static_cast<char>((tag >> (24 - 8 * i)) & 0xFFu);
    return name;
}

bool WeakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

} // namespace

// Never fails: a byte that starts no valid sequence becomes U+FFFD and reading resumes at the very
// next byte, so one broken sequence can give several marks. The result has at most as many code
// points as the text has bytes, which the reserve relies on.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        char32_t code = extra == 0   ? c
                        : extra == 1 ? (c & 0x1Fu)
                        : extra == 2 ? (c & 0x0Fu)
                                     : (c & 0x07u);
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            good = (d & 0xC0) == 0x80;
            code = (code << 6) | (d & 0x3Fu);
        }
        static constexpr char32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        // `good` is tested first because `extra` may be -1 here, which would index MIN out of
        // range.
        if (good && (code < MIN[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            good = false;
        if (!good) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Does not check `c`, so the caller must pass a valid code point. U+20AC takes the third branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Spaces, joiners, direction marks and the like. A font without a glyph for them must neither
// force a change of face nor make a text count as not covered.
bool DrawsNothing(char32_t c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == 0x00A0 || c == 0x200B ||
           c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0x2060 || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

struct TextShaper::State {
    struct FontEntry {
        TTF_Font* font = nullptr;
        int face = 0;
        int size = 0;
        uint64_t lastUse = 0;
    };

    bool ttfReady = false;
    bool rightToLeft = false;
    // Starts true, so no language font is looked for until UseLanguage clears it; until then the
    // built-in faces serve alone.
    bool languageLooked = true;
    std::string code = "en";
    // Raised whenever a measure or a Render answer may change; FitCache compares it to know that
    // its layout is stale.
    uint32_t revision = 1;
    uint64_t uses = 0;
    // Views only, indexed by FaceSlot; an empty one means there is no such font. A language slot
    // points into `ownedLanguageFonts` or at what Resources returned.
    std::array<std::string_view, FACE_COUNT> faces{};
    std::array<std::string, 2> ownedLanguageFonts; // bytes that came from outside
    // While one is set, Render turns down texts of that weight that the present fonts do not
    // cover.
    std::array<bool, 2> pending{};                 // fonts on their way, regular and bold
    std::vector<FontEntry> fonts;
    bool warned = false;

    void LookUpLanguage() {
        if (languageLooked)
            return;
        // Set before the loading, so a language without fonts is looked up once and not on every
        // call.
        languageLooked = true;
        if (ownedLanguageFonts[0].empty())
            faces[LANGUAGE_REGULAR] =
                Resources::LoadText("fonts/" + code + "-Regular").value_or(std::string_view());
        if (ownedLanguageFonts[1].empty())
            faces[LANGUAGE_BOLD] =
                Resources::LoadText("fonts/" + code + "-Bold").value_or(std::string_view());
    }

    // The stack of faces for a weight, most wanted first; a missing bold takes the regular.
    std::array<int, 2> Stack(bool bold) {
        LookUpLanguage();
        // With bold wanted and only a regular language face present, the regular one is taken.
        // With no usable language face both places hold the built-in one, so callers can go
        // through two entries without a special case.
        int language = bold && !faces[LANGUAGE_BOLD].empty() ? LANGUAGE_BOLD : LANGUAGE_REGULAR;
        int builtIn = bold && !faces[BUILT_IN_BOLD].empty() ? BUILT_IN_BOLD : BUILT_IN_REGULAR;
        if (faces[static_cast<size_t>(language)].empty())
            language = builtIn;
        return {language, builtIn};
    }

    // Returns the cached font for this face and size, opening it at need, or null when it cannot
    // be had. The cache keeps ownership, and a later call may close the font to make room, so the
    // pointer must not be kept.
    TTF_Font* Font(int face, int size) {
        // A counter that serves as the clock for `lastUse`; the smallest value marks the font
        // unused the longest.
        ++uses;
        for (FontEntry& f : fonts)
            if (f.face == face && f.size == size) {
                f.lastUse = uses;
                return f.font;
            }
        const std::string_view bytes = faces[static_cast<size_t>(face)];
        if (!ttfReady || bytes.empty() || size < 1)
            return nullptr;
        // The 1 hands the stream to SDL_ttf, which closes it along with the font. The bytes are
        // not copied and must outlive the font.
        TTF_Font* font = TTF_OpenFontRW(
            SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
        if (!font) {
            // Failures are not cached, so each later call tries again; the flag keeps that from
            // filling the log.
            if (!warned)
                Log::Warning(std::string("text: cannot open a font: ") + TTF_GetError());
            warned = true;
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // Room is made before the new font goes in, so the cache never grows past its capacity.
        if (fonts.size() >= FONT_CACHE_CAPACITY) {
            auto oldest = std::min_element(
                fonts.begin(), fonts.end(),
                [](const FontEntry& a, const FontEntry& b) { return a.lastUse < b.lastUse; });
            TTF_CloseFont(oldest->font);
            fonts.erase(oldest);
        }
        fonts.push_back({font, face, size, uses});
        return font;
    }

    void CloseFonts() {
        for (FontEntry& f : fonts)
            TTF_CloseFont(f.font);
        fonts.clear();
    }

    bool Provides(int face, int size, char32_t c) {
        TTF_Font* font = Font(face, size);
        return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
    }

    // The line's runs in visual order, left to right.
    std::vector<Run> Itemize(const std::u32string& text, bool bold, int size) {
        std::vector<Run> runs;
        if (text.empty())
            return runs;
        const auto n = static_cast<FriBidiStrIndex>(text.size());
        std::vector<FriBidiCharType> types(text.size());
        std::vector<FriBidiBracketType> brackets(text.size());
        std::vector<FriBidiLevel> levels(text.size(), 0);
        const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        fribidi_get_bidi_types(chars, n, types.data());
        fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
        // A line reads from right to left when it holds a right-to-left letter and the
        // language reads so (a translation) or it holds no left-to-right letter (a name). An
        // English text no translation replaced, and a number ("+ 30"), read from left to right
        // in every language.
        bool hasLtr = false, hasRtl = false;
        for (FriBidiCharType t : types) {
            hasLtr = hasLtr || t == FRIBIDI_TYPE_LTR;
            hasRtl = hasRtl || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
        }
        const bool rtl = hasRtl && (rightToLeft || !hasLtr);
        FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        // 0 means fribidi failed; the whole line then gets one level, in the direction chosen
        // above.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                                levels.data()) == 0)
            std::fill(levels.begin(), levels.end(), rtl ? 1 : 0);

        // Characters of no script of their own (digits, punctuation, marks) go with the one
        // before them, or the first one after them at the start of the line.
        hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
        std::vector<hb_script_t> scripts(text.size());
        hb_script_t last = HB_SCRIPT_COMMON;
        for (size_t i = 0; i < text.size(); ++i) {
            const hb_script_t s = hb_unicode_script(unicode, text[i]);
            scripts[i] = WeakScript(s) ? last : s;
            if (!WeakScript(s))
                last = s;
        }
        for (size_t i = 0; i < text.size() && WeakScript(scripts[i]); ++i)
            scripts[i] = last;

        const std::array<int, 2> stack = Stack(bold);
        std::vector<int> faceOf(text.size(), stack[0]);
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
            const bool mark = category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                              category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
                              category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
            const int previous = i > 0 ? faceOf[i - 1] : stack[0];
            // Shaping can place a mark on its letter only within one run, so the mark takes the
            // letter's face without a check that the face has it.
            if (i > 0 && (mark || c == 0x200D || c == 0x200C)) {
                faceOf[i] = previous; // marks and joiners stay with their letter
                continue;
            }
            const bool weak = WeakScript(hb_unicode_script(unicode, c));
            // Punctuation and digits stay in the face before them when it has them, so a "!" after
            // an Arabic word does not cut the run. Characters that draw nothing stay in any case.
            if ((weak || DrawsNothing(c)) && (DrawsNothing(c) || Provides(previous, size, c))) {
                faceOf[i] = previous;
                continue;
            }
            // When no face has the character, the most wanted one keeps it.
            faceOf[i] = stack[0];
            for (int face : stack)
                if (Provides(face, size, c)) {
                    faceOf[i] = face;
                    break;
                }
        }

        Run run;
        for (size_t i = 0; i < text.size(); ++i) {
            // A run ends where level, script or face changes. The first character only opens a
            // run, and the last run is closed after the loop.
            if (i == 0 || levels[i] != run.level || scripts[i] != run.script ||
                faceOf[i] != run.face) {
                if (i > 0) {
                    run.end = i;
                    runs.push_back(run);
                }
                run = Run{i, i, levels[i], scripts[i], faceOf[i]};
            }
        }
        run.end = text.size();
        runs.push_back(run);

        // From the highest level to the lowest odd one, every stretch of runs at that level
        // or above turns around.
        int highest = 0, lowestOdd = 255;
        for (const Run& r : runs) {
            highest = std::max(highest, static_cast<int>(r.level));
            if (r.level % 2 == 1)
                lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
        }
        // Runs at levels 0, 1, 2, 1, say A b 12 c: level 2 turns only "12" around, which changes
        // nothing, then level 1 turns the last three, giving A c 12 b. Only the order of runs
        // changes here; the characters inside one stay in logical order, and the direction set in
        // Prepare takes care of them.
        for (int level = highest; level >= lowestOdd && level > 0; --level)
            for (size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < runs.size() && runs[j].level >= level)
                    ++j;
                std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                             runs.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        return runs;
    }

    // The run's font set for its direction and script, and its text as UTF-8.
    TTF_Font* Prepare(const Run& run, const std::u32string& text, int size, std::string& utf8) {
        TTF_Font* font = Font(run.face, size);
        if (!font)
            return nullptr;
        TTF_SetFontDirection(font, run.level % 2 == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(font, ScriptName(run.script).c_str());
        utf8.clear();
        for (size_t i = run.begin; i < run.end; ++i)
            AppendUtf8(utf8, text[i]);
        return font;
    }

    // A line's box: from the top of its highest glyph to the bottom of its lowest, with room
    // around them for marks that shaping places a little higher or lower, and the distance
    // from one line's top to the next's. Glyphs, not the fonts' ascent and descent, set it: a
    // Noto font's line (Arabic's is twice the size of its letters) would leave its labels far
    // smaller than the room they have.
    struct Metrics {
        int ascent = 0;
        int descent = 0;
        int skip = 0;
    };
    // Takes the extremes over all the lines of `text`, so every line of a block gets the same box
    // and its lines stand evenly.
    Metrics LineMetrics(const std::u32string& text, bool bold, int size) {
        Metrics m;
        bool any = false;
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\n') {
                const std::u32string line = text.substr(start, i - start);
                for (const Run& run : Itemize(line, bold, size)) {
                    TTF_Font* font = Font(run.face, size);
                    for (size_t k = run.begin; font && k < run.end; ++k) {
                        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                        if (DrawsNothing(line[k]) ||
                            TTF_GlyphMetrics32(font, static_cast<Uint32>(line[k]), &minX, &maxX,
                                               &minY, &maxY, &advance) != 0 ||
                            maxY <= minY)
                            continue;
                        m.ascent = std::max(m.ascent, maxY);
                        // `minY` is negative below the baseline: -5 gives a descent of 5. A glyph
                        // wholly above the baseline leaves it unchanged.
                        m.descent = std::max(m.descent, -minY);
                        any = true;
                    }
                }
                start = i + 1;
            }
        if (!any) {
            // Nothing to draw: the line is as tall as the language's letters.
            if (TTF_Font* font = Font(Stack(bold)[0], size)) {
                // SDL_ttf gives the descent as a negative number, hence the sign on the line
                // after.
                m.ascent = TTF_FontAscent(font) * 3 / 4;
                m.descent = -TTF_FontDescent(font) / 2;
            }
        }
        // 8% of the size, rounded up: at 20 it is (160 + 99) / 100 = 2. It is added above and
        // below alike.
        const int pad = (size * 8 + 99) / 100;
        m.ascent += pad;
        m.descent += pad;
        m.skip = m.ascent + m.descent;
        return m;
    }

    // The sum of the shaped runs' advances. A run that cannot be prepared or measured counts as
    // nothing, and Render leaves out the same runs.
    int LineWidth(const std::u32string& line, bool bold, int size) {
        int width = 0;
        std::string utf8;
        for (const Run& run : Itemize(line, bold, size)) {
            int w = 0, h = 0;
            if (TTF_Font* font = Prepare(run, line, size, utf8);
                font && !utf8.empty() && TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0)
                width += w;
        }
        return width;
    }
};

TextShaper& TextShaper::Get() {
    static TextShaper shaper;
    return shaper;
}

TextShaper::TextShaper() : m_State(std::make_unique<State>()) {
    State& s = *m_State;
    // On failure the object still exists, but ready() stays false and the measuring methods return
    // zeros.
    s.ttfReady = TTF_Init() == 0;
    if (!s.ttfReady)
        Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    s.faces[BUILT_IN_REGULAR] =
        Resources::LoadText("fonts/DejaVuSans").value_or(std::string_view());
    s.faces[BUILT_IN_BOLD] =
        Resources::LoadText("fonts/DejaVuSans-Bold").value_or(std::string_view());
    if (s.faces[BUILT_IN_REGULAR].empty())
        Log::Error("text: the built-in font is missing; labels will not be drawn");
    s.fonts.reserve(FONT_CACHE_CAPACITY);
}

TextShaper::~TextShaper() {
    // Fonts must be closed while SDL_ttf still runs and while the state still holds their bytes.
    m_State->CloseFonts();
    if (m_State->ttfReady)
        TTF_Quit();
}

bool TextShaper::ready() const {
    return m_State->ttfReady && !m_State->faces[BUILT_IN_REGULAR].empty();
}

uint32_t TextShaper::revision() const {
    return m_State->revision;
}

bool TextShaper::rightToLeft() const {
    return m_State->rightToLeft;
}

void TextShaper::UseLanguage(std::string_view code, bool rightToLeft) {
    State& s = *m_State;
    // Must come before `ownedLanguageFonts` is emptied below, as open fonts may still read those
    // bytes.
    s.CloseFonts();
    s.code = std::string(code);
    s.rightToLeft = rightToLeft;
    s.ownedLanguageFonts = {};
    s.pending = {};
    s.faces[LANGUAGE_REGULAR] = {};
    s.faces[LANGUAGE_BOLD] = {};
    // The fonts are looked up at the first use, not here.
    s.languageLooked = false;
    ++s.revision;
}

void TextShaper::AddLanguageFont(bool bold, std::string bytes) {
    State& s = *m_State;
    // Done first, so that no later lookup can touch the slot filled below.
    s.LookUpLanguage();
    // Closes fonts that read the bytes about to be replaced. The cache knows fonts by slot and
    // size alone, so it would also go on returning the old one.
    s.CloseFonts();
    std::string& kept = s.ownedLanguageFonts[bold ? 1 : 0];
    kept = std::move(bytes);
    // The view is taken from `kept` after the move, since it must point at the string that stays.
    s.faces[bold ? LANGUAGE_BOLD : LANGUAGE_REGULAR] = kept;
    s.pending[bold ? 1 : 0] = false;
    ++s.revision;
}

// To be called after UseLanguage, which clears both flags. Each flag falls when AddLanguageFont or
// LanguageFontFailed is called for its weight.
void TextShaper::ExpectLanguageFonts() {
    m_State->pending = {true, true};
}

void TextShaper::LanguageFontFailed(bool bold) {
    State& s = *m_State;
    if (!s.pending[bold ? 1 : 0])
        return;
    s.pending[bold ? 1 : 0] = false;
    // No face changed, but Render no longer holds back texts with uncovered characters, so its
    // answer may differ.
    ++s.revision;
}

Vec2 TextShaper::MeasureLine(std::string_view line, int pixelSize, bool bold) {
    State& s = *m_State;
    if (!ready() || pixelSize < 1)
        return {};
    const std::u32string text = DecodeUtf8(line);
    // The height comes from the glyphs in this line, so two lines of one size can differ in it.
    const State::Metrics m = s.LineMetrics(text, bold, pixelSize);
    return {static_cast<float>(s.LineWidth(text, bold, pixelSize)),
            static_cast<float>(m.ascent + m.descent)};
}

int TextShaper::LineHeight(std::string_view text, int pixelSize, bool bold) {
    if (!ready() || pixelSize < 1)
        return 0;
    const State::Metrics m = m_State->LineMetrics(DecodeUtf8(text), bold, pixelSize);
    return m.ascent + m.descent;
}

int TextShaper::LineSkip(std::string_view text, int pixelSize, bool bold) {
    if (!ready() || pixelSize < 1)
        return 0;
    return m_State->LineMetrics(DecodeUtf8(text), bold, pixelSize).skip;
}

bool TextShaper::Covers(std::string_view text, bool bold, char32_t* missing) {
    State& s = *m_State;
    if (!ready())
        return false;
    const std::array<int, 2> stack = s.Stack(bold);
    for (char32_t c : DecodeUtf8(text)) {
        if (DrawsNothing(c))
            continue;
        // The size only serves to open a font: which glyphs it has does not depend on it.
        // `missing` is written only here, so it is left alone when the shaper is not ready.
        if (!s.Provides(stack[0], 16, c) && !s.Provides(stack[1], 16, c)) {
            if (missing)
                *missing = c;
            return false;
        }
    }
    return true;
}

std::vector<TextShaper::RunInfo> TextShaper::VisualRuns(std::string_view line, bool bold) {
    std::vector<RunInfo> out;
    if (!ready())
        return out;
    // The indices returned count code points of the decoded line, not bytes of `line`.
    for (const Run& run : m_State->Itemize(DecodeUtf8(line), bold, 16))
        out.push_back({run.begin, run.end, run.level % 2 == 1,
                       run.face == LANGUAGE_REGULAR || run.face == LANGUAGE_BOLD});
    return out;
}

bool TextShaper::Render(std::string_view text, int pixelSize, bool bold, int align, Image& out) {
    State& s = *m_State;
    if (!ready() || pixelSize < 1 || text.empty())
        return false;
    // Waits for the font on its way instead of drawing missing glyphs. A text the present fonts
    // cover is drawn at once.
    if (s.pending[bold ? 1 : 0] && !Covers(text, bold))
        return false;
    std::vector<std::u32string> lines;
    const std::u32string all = DecodeUtf8(text);
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i)
        if (i == all.size() || all[i] == '\n') {
            lines.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    // Measured over the whole text, so the lines share one baseline offset and one skip.
    const State::Metrics m = s.LineMetrics(all, bold, pixelSize);
    std::vector<int> widths;
    int width = 0;
    for (const std::u32string& line : lines) {
        widths.push_back(s.LineWidth(line, bold, pixelSize));
        width = std::max(width, widths.back());
    }
    const int lineHeight = m.ascent + m.descent;
    // Three lines with a skip of 24 give 2 * 24 + 24 = 72. Splitting always yields at least one
    // line, so size() - 1 cannot wrap around.
    const int height = static_cast<int>(lines.size() - 1) * m.skip + lineHeight;
    if (width <= 0 || height <= 0)
        return false;
    // Transparent white: the pixels differ in alpha alone, and the drawing below keeps it so.
    out.Resize(width, height, 0x00FFFFFFu);
    uint32_t* pixels = out.data();
    const SDL_Color white{255, 255, 255, 255};
    std::string utf8;
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = align == 0 ? 0 : align == 1 ? (width - widths[l]) / 2 : width - widths[l];
        const int top = static_cast<int>(l) * m.skip;
        for (const Run& run : s.Itemize(lines[l], bold, pixelSize)) {
            TTF_Font* font = s.Prepare(run, lines[l], pixelSize, utf8);
            int advance = 0, ignored = 0;
            if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &advance, &ignored) != 0)
                continue;
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
            if (surface && SDL_LockSurface(surface) == 0) {
                // Baselines meet: each font stands at its own ascent below the line's.
                const int y0 = top + m.ascent - TTF_FontAscent(font);
                for (int y = 0; y < surface->h; ++y) {
                    // Marks can reach beyond the measured box, so rows and columns outside the
                    // image are dropped rather than written past its buffer.
                    const int ty = y0 + y;
                    if (ty < 0 || ty >= height)
                        continue;
                    const auto* row = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(surface->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
                    for (int px = 0; px < surface->w; ++px) {
                        const int tx = x + px;
                        if (tx < 0 || tx >= width)
                            continue;
                        const uint32_t a = row[px] >> 24;
                        if (a == 0)
                            continue;
                        uint32_t& dst =
                            pixels[static_cast<size_t>(ty) * static_cast<size_t>(width) +
                                   static_cast<size_t>(tx)];
                        const uint32_t d = dst >> 24;
                        // Neighbouring runs may overlap, so alphas are combined, not overwritten:
                        // 128 over 128 gives 128 + 128 * 127 / 255 = 191. The result cannot pass
                        // 255.
                        const uint32_t over = a + d * (255 - a) / 255;
                        dst = (over << 24) | 0x00FFFFFFu;
                    }
                }
                SDL_UnlockSurface(surface);
            }
            if (surface)
                SDL_FreeSurface(surface);
            // Moves by the advance LineWidth summed, not by the surface's width, and does so even
            // when no surface was made, so the runs after it keep their places.
            x += advance;
        }
    }
    return true;
}

} // namespace engine
