#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/TextShaper.h"

namespace engine {
namespace {

class Shaped : public LineMeasure {
public:
    float Width(std::string_view line, int pixelSize, bool bold) override {
        return TextShaper::Get().MeasureLine(line, pixelSize, bold).x;
    }
    float LineHeight(std::string_view text, int pixelSize, bool bold) override {
        return static_cast<float>(TextShaper::Get().LineHeight(text, pixelSize, bold));
    }
    float LineSkip(std::string_view text, int pixelSize, bool bold) override {
        return static_cast<float>(TextShaper::Get().LineSkip(text, pixelSize, bold));
    }
};

bool Ideographic(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x3000 && c <= 0x303F);
}

// Characters no line may start with (closing marks, small kana, the long vowel mark) or end
// with (opening marks).
bool NoBreakBefore(char32_t c) {
    static constexpr char32_t LIST[] = {
        U'、', U'。', U'，', U'．', U'！', U'？', U'）', U'」', U'』', U'】', U'〕',
        U'》', U'〉', U'ー', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ',
        U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'々',
        U'…',  U'：', U'；', U'!',  U'?',  U'.',  U',',  U':',  U';',  U')',  U'…'};
    return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}
bool NoBreakAfter(char32_t c) {
    static constexpr char32_t LIST[] = {U'（', U'「', U'『', U'【', U'〔', U'《', U'〈', U'('};
    return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}

bool Combining(char32_t c) {
    // The combining marks of the scripts the game writes: Latin's, Arabic's, Hebrew's, the
    // Indic vowel signs and viramas, Thai's, and the variation selectors.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05C7) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) ||
           (c >= 0x0981 && c <= 0x0983) || (c >= 0x09BC && c <= 0x09D7) ||
           (c >= 0x09E2 && c <= 0x09E3) || c == 0x0E31 || (c >= 0x0E33 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D ||
           c == 0x200C;
}

// Whether a line may break between a[i - 1] and a[i].
bool BreakBetween(const std::u32string& a, size_t i) {
    if (i == 0 || i >= a.size())
        return false;
    const char32_t before = a[i - 1], after = a[i];
    if (Combining(after) || NoBreakBefore(after) || NoBreakAfter(before))
        return false;
    if (before == ' ' || before == 0x200B || before == 0x3000)
        return after != ' ';
    if (before == '-' || before == 0x2013 || before == 0x2014 || before == '/')
        return after != ' ' && after != '-';
    return Ideographic(before) || Ideographic(after);
}

std::string Encode(const std::u32string& a, size_t begin, size_t end) {
    // A line neither starts nor ends with the space or zero-width space it broke at.
    while (end > begin && (a[end - 1] == ' ' || a[end - 1] == 0x200B || a[end - 1] == 0x3000))
        --end;
    while (begin < end && (a[begin] == ' ' || a[begin] == 0x200B))
        ++begin;
    std::string out;
    for (size_t i = begin; i < end; ++i)
        AppendUtf8(out, a[i]);
    return out;
}

struct Wrapped {
    std::vector<std::string> lines;
    float width = 0.0f; // the widest, in reference pixels
};

// Greedy wrapping of each line at `maxWidth` reference pixels; a stretch without a break
// opportunity that is too wide on its own breaks between two characters (never inside one
// written character with its marks).
Wrapped Wrap(const std::vector<std::u32string>& lines, float maxWidth, int px, bool bold,
             LineMeasure& measure) {
    Wrapped out;
    auto add = [&](const std::u32string& a, size_t b, size_t e) {
        std::string line = Encode(a, b, e);
        out.width = std::max(out.width, measure.Width(line, px, bold));
        out.lines.push_back(std::move(line));
    };
    for (const std::u32string& a : lines) {
        size_t start = 0;
        while (start < a.size()) {
            size_t fitEnd = start; // the last break opportunity that still fits
            size_t next = start + 1;
            bool done = false;
            for (; next <= a.size(); ++next) {
                if (next != a.size() && !BreakBetween(a, next))
                    continue;
                if (measure.Width(Encode(a, start, next), px, bold) <= maxWidth) {
                    fitEnd = next;
                    if (next == a.size())
                        done = true;
                    continue;
                }
                break;
            }
            if (fitEnd == start) {
                // Even the first piece is too wide: as many characters as fit, at least one.
                size_t end = start + 1;
                while (end < a.size() && Combining(a[end]))
                    ++end;
                for (size_t e = end + 1; e <= a.size(); ++e) {
                    if (e < a.size() && Combining(a[e]))
                        continue;
                    if (measure.Width(Encode(a, start, e), px, bold) > maxWidth)
                        break;
                    end = e;
                }
                fitEnd = end;
            }
            add(a, start, fitEnd);
            if (done)
                break;
            start = fitEnd;
        }
        if (a.empty())
            out.lines.emplace_back();
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

} // namespace

const TextFit& FitCache::Get(const std::string& text, float fontSize, bool bold, Vec2 box,
                             float floor, int referencePixels) {
    const uint32_t revision = TextShaper::Get().revision();
    if (m_Valid && m_FontSize == fontSize && m_Bold == bold && m_Box.x == box.x &&
        m_Box.y == box.y && m_Floor == floor && m_Revision == revision && m_Text == text)
        return m_Fit;
    m_Fit = FitText(text, fontSize, bold, box, floor, referencePixels, ShaperLines());
    m_Text = text;
    m_FontSize = fontSize;
    m_Bold = bold;
    m_Box = box;
    m_Floor = floor;
    m_Revision = revision;
    m_Valid = true;
    return m_Fit;
}

LineMeasure& ShaperLines() {
    static Shaped measure;
    return measure;
}

TextFit FitText(std::string_view text, float fontSize, bool bold, Vec2 box, float floor,
                int referencePixels, LineMeasure& measure) {
    TextFit fit;
    fit.size = fontSize;
    fit.text = std::string(text);
    const int px = std::max(1, referencePixels);
    // Label units per reference pixel at the label's own size.
    const float unit = fontSize / static_cast<float>(px);
    const float maxWidth = box.x * (1.0f - FIT_WIDTH_MARGIN);
    const float height = measure.LineHeight(text, px, bold) * unit;
    const float skip = measure.LineSkip(text, px, bold) * unit;
    auto blockHeight = [&](int lines, float k) {
        return (static_cast<float>(lines - 1) * skip + height) * k;
    };

    std::vector<std::u32string> lines;
    {
        const std::u32string all = DecodeUtf8(text);
        size_t start = 0;
        for (size_t i = 0; i <= all.size(); ++i)
            if (i == all.size() || all[i] == '\n') {
                lines.push_back(all.substr(start, i - start));
                start = i + 1;
            }
    }
    float natural = 0.0f;
    for (const std::u32string& line : lines) {
        std::string utf8;
        for (char32_t c : line)
            AppendUtf8(utf8, c);
        natural = std::max(natural, measure.Width(utf8, px, bold) * unit);
    }
    fit.lines = static_cast<int>(lines.size());
    const float naturalHeight = blockHeight(fit.lines, 1.0f);
    if (box.x <= 0.0f || box.y <= 0.0f || fontSize <= 0.0f) {
        fit.extent = {natural, naturalHeight};
        return fit;
    }
    // 1. As it is, or smaller down to the floor.
    float k = 1.0f;
    if (natural > 0.0f)
        k = std::min(k, maxWidth / natural);
    if (naturalHeight > 0.0f)
        k = std::min(k, box.y / naturalHeight);
    if (k >= floor - 1e-4f) {
        fit.size = fontSize * k;
        fit.extent = {natural * k, naturalHeight * k};
        return fit;
    }
    const float singleLine = k;
    // 2. On more lines, at the largest size from its own down to the floor, then below it.
    constexpr int STEPS = 30; // from the size itself down to a quarter of it
    for (int step = 0; step <= STEPS; ++step) {
        const float s = 1.0f - 0.025f * static_cast<float>(step);
        // At s, the box is 1/s times as wide in the reference measure.
        const Wrapped w = Wrap(lines, maxWidth / (unit * s), px, bold, measure);
        const int count = static_cast<int>(w.lines.size());
        if (blockHeight(count, s) <= box.y + 1e-3f && w.width * unit * s <= maxWidth + 1e-3f) {
            if (s < floor - 1e-4f && singleLine >= s) {
                break; // one line, smaller still, stands larger than these lines
            }
            fit.size = fontSize * s;
            fit.text = Join(w.lines);
            fit.lines = count;
            fit.extent = {w.width * unit * s, blockHeight(count, s)};
            fit.belowFloor = s < floor - 1e-4f;
            return fit;
        }
    }
    // 3. One line below the floor: never cut, however small.
    fit.size = fontSize * singleLine;
    fit.extent = {natural * singleLine, naturalHeight * singleLine};
    fit.belowFloor = true;
    fit.fits = singleLine > 0.0f;
    return fit;
}

} // namespace engine
