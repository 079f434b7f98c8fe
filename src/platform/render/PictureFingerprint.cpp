/*
 * Reduces a frame's draw calls to one 64-bit value and a list of the calls with the area each can
 * touch. BeginFrame resets both, so it must come before the frame's other calls. Each drawing
 * method opens with Begin, mixes in its arguments and closes with End, which folds m_Call into
 * m_Hash and records it.
 */
#include "platform/render/PictureFingerprint.h"
#include "platform/text/TextShaper.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// The kind is mixed in first, so calls of different kinds start from different values.
enum Call : uint64_t { BEGIN = 1, QUAD, SLICED, FILL, TEXT };

// A frame has a few hundred calls; lists this long are kept from the start.
constexpr size_t RESERVED_CALLS = 4096;

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

} // namespace

PictureFingerprint::PictureFingerprint(Vec2 outputSize) : m_OutputSize(outputSize) {
    m_Calls.reserve(RESERVED_CALLS);
}

void PictureFingerprint::Begin(uint64_t kind) {
    m_Call = FNV_OFFSET;
    Mix(kind);
}

// The call's value joins the frame's, and the call is kept with what it can touch.
void PictureFingerprint::End(const Rect& bounds) {
    // The multiplication makes order count: the same calls in another order give another value.
    m_Hash = (m_Hash ^ m_Call) * FNV_PRIME;
    // A product carries only upwards, so the shift brings high bits back down.
    m_Hash ^= m_Hash >> 29;
    m_Calls.push_back({m_Call, Grown(bounds, BOUNDS_MARGIN)});
}

// Eight bytes at a time: a frame has a thousand calls or so, and this runs every frame.
void PictureFingerprint::Mix(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        // Zeroed each round, so a short last piece is padded: a 5-byte text leaves three zero
        // bytes.
        uint64_t word = 0;
        const size_t n = size < sizeof word ? size : sizeof word;
        std::memcpy(&word, p, n);
        m_Call = (m_Call ^ word) * FNV_PRIME;
        m_Call ^= m_Call >> 29;
        p += n;
        size -= n;
    }
}

void PictureFingerprint::Mix(const Rect& r) {
    const float v[4] = {r.x, r.y, r.width, r.height};
    Mix(v, sizeof v);
}

void PictureFingerprint::Mix(const Color& c) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    Mix(v, sizeof v);
}

void PictureFingerprint::MixImage(const Image& image) {
    // Empty images all count as 0; the revision tells apart two states of an image with the same
    // id.
    Mix(image.empty() ? uint64_t{0} : image.id());
    Mix(static_cast<uint64_t>(image.revision()));
}

void PictureFingerprint::BeginFrame(const Color& clear) {
    m_Hash = FNV_OFFSET;
    m_Calls.clear();
    // Output size and clear colour count as a call of their own, covering the whole output.
    Begin(BEGIN);
    Mix(m_OutputSize.x);
    Mix(m_OutputSize.y);
    Mix(clear);
    End({0.0f, 0.0f, m_OutputSize.x, m_OutputSize.y});
}

void PictureFingerprint::DrawQuad(const Image& image, const Rect& source, const Rect& dest,
                                  const Color& tint, float rotationDegrees) {
    Begin(QUAD);
    MixImage(image);
    Mix(source);
    Mix(dest);
    Mix(tint);
    Mix(rotationDegrees);
    End(TurnedBounds(dest, rotationDegrees));
}

void PictureFingerprint::DrawSliced(const Image& image, const Rect& source,
                                    const SpriteBorder& border, const Rect& dest, const Color& tint,
                                    float borderScale) {
    Begin(SLICED);
    MixImage(image);
    Mix(source);
    const float b[4] = {border.left, border.bottom, border.right, border.top};
    Mix(b, sizeof b);
    Mix(dest);
    Mix(tint);
    Mix(borderScale);
    End(dest);
}

void PictureFingerprint::FillRect(const Rect& dest, const Color& color) {
    Begin(FILL);
    Mix(dest);
    Mix(color);
    End(dest);
}

void PictureFingerprint::DrawText(const std::string& text, float pixelSize, bool bold,
                                  const Color& color, const Rect& dest, TextAnchor alignment,
                                  float scale) {
    Begin(TEXT);
    // The length goes in first because of the zero padding: "a" and "a" plus a zero byte would
    // otherwise mix alike.
    Mix(static_cast<uint64_t>(text.size()));
    Mix(text.data(), text.size());
    Mix(pixelSize);
    Mix(uint64_t{bold ? 1u : 0u});
    Mix(color);
    Mix(dest);
    Mix(static_cast<uint64_t>(alignment));
    Mix(scale);
    // New fonts draw the same label differently (a page's font arrived).
    Mix(static_cast<uint64_t>(TextShaper::Get().revision()));
    // With nothing to measure the text, the label is taken to touch the whole output.
    if (!m_Measure) {
        End({0.0f, 0.0f, m_OutputSize.x, m_OutputSize.y});
        return;
    }
    const Vec2 size = m_Measure->LabelSize(text, pixelSize, bold, alignment);
    End(LabelRect(size * scale, dest, alignment));
}

} // namespace engine
