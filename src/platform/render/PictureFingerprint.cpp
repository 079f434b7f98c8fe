#include "platform/render/PictureFingerprint.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

enum Call : uint64_t { BEGIN = 1, QUAD, SLICED, FILL, TEXT };

} // namespace

// Eight bytes at a time: a frame has a thousand calls or so, and this runs every frame.
void PictureFingerprint::Mix(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        uint64_t word = 0;
        const size_t n = size < sizeof word ? size : sizeof word;
        std::memcpy(&word, p, n);
        m_Hash = (m_Hash ^ word) * FNV_PRIME;
        m_Hash ^= m_Hash >> 29;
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
    Mix(image.empty() ? uint64_t{0} : image.id());
    Mix(static_cast<uint64_t>(image.revision()));
}

void PictureFingerprint::BeginFrame(const Color& clear) {
    m_Hash = FNV_OFFSET;
    Mix(uint64_t{BEGIN});
    Mix(m_OutputSize.x);
    Mix(m_OutputSize.y);
    Mix(clear);
}

void PictureFingerprint::DrawQuad(const Image& image, const Rect& source, const Rect& dest,
                                  const Color& tint, float rotationDegrees) {
    Mix(uint64_t{QUAD});
    MixImage(image);
    Mix(source);
    Mix(dest);
    Mix(tint);
    Mix(rotationDegrees);
}

void PictureFingerprint::DrawSliced(const Image& image, const Rect& source,
                                    const SpriteBorder& border, const Rect& dest, const Color& tint,
                                    float borderScale) {
    Mix(uint64_t{SLICED});
    MixImage(image);
    Mix(source);
    const float b[4] = {border.left, border.bottom, border.right, border.top};
    Mix(b, sizeof b);
    Mix(dest);
    Mix(tint);
    Mix(borderScale);
}

void PictureFingerprint::FillRect(const Rect& dest, const Color& color) {
    Mix(uint64_t{FILL});
    Mix(dest);
    Mix(color);
}

void PictureFingerprint::DrawText(const std::string& text, float pixelSize, bool bold,
                                  const Color& color, const Rect& dest, TextAnchor alignment,
                                  float scale) {
    Mix(uint64_t{TEXT});
    Mix(static_cast<uint64_t>(text.size()));
    Mix(text.data(), text.size());
    Mix(pixelSize);
    Mix(uint64_t{bold ? 1u : 0u});
    Mix(color);
    Mix(dest);
    Mix(static_cast<uint64_t>(alignment));
    Mix(scale);
}

} // namespace engine
