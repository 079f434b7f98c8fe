/*
 * Stores pixels and keeps the identity and revision that let a renderer match a cached texture to
 * a picture. Construction sets the identity and assignment leaves it alone; operations that change
 * pixels raise the revision instead. The pixel vector holds width times height entries, which the
 * bounds checks rely on.
 */
#include "platform/render/Image.h"

#include <atomic>
#include <cmath>

namespace engine {
namespace {

// Rounds half up: the clamped value is never negative, so adding a half and truncating does
// what std::lround does at a fraction of its cost (every generated sprite pixel comes here).
// NaN counts as 0.
uint32_t ToByte(float v) {
    // The comparison is false for NaN, which sends it to 0 before the conversion, where it would
    // be undefined behaviour.
    const float c = v > 0.0f ? Clamp01(v) : 0.0f;
    // For example, 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

} // namespace

uint32_t Image::FromColor(const Color& c) {
    return Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

Color Image::ToColor(uint32_t p) {
    return Color::FromBytes(static_cast<int>(Red(p)), static_cast<int>(Green(p)),
                            static_cast<int>(Blue(p)), static_cast<int>(Alpha(p)));
}

std::shared_ptr<const uint64_t> Image::NewId() {
    // The atomic counter keeps ids distinct even when pictures are made on several threads.
    static std::atomic<uint64_t> next{1};
    return std::make_shared<const uint64_t>(next.fetch_add(1));
}

Image::Image() : m_Id(NewId()) {}

Image::Image(int width, int height, uint32_t fill) : m_Id(NewId()) {
    Resize(width, height, fill);
}

Image::Image(const Image& other)
    : m_Width(other.m_Width), m_Height(other.m_Height), m_Pixels(other.m_Pixels), m_Id(NewId()) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_Pixels = other.m_Pixels;
        // The target keeps its identity, so a cached texture is refreshed, not replaced.
        // Self-assignment changes nothing and is not counted.
        ++m_Revision;
    }
    return *this;
}

// The identity travels with the pixels; the emptied source becomes a new, empty picture.
Image::Image(Image&& other)
    : m_Width(other.m_Width), m_Height(other.m_Height), m_Pixels(std::move(other.m_Pixels)),
      m_Id(std::move(other.m_Id)), m_Revision(other.m_Revision) {
    other.m_Width = other.m_Height = 0;
    other.m_Pixels.clear();
    // The move left this pointer null, and id() dereferences it.
    other.m_Id = NewId();
    other.m_Revision = 0;
}

Image& Image::operator=(Image&& other) {
    if (this != &other) {
        m_Width = other.m_Width;
        m_Height = other.m_Height;
        m_Pixels = std::move(other.m_Pixels);
        // Unlike move construction, this leaves both identities where they are, so both revisions
        // must rise.
        ++m_Revision;
        other.m_Width = other.m_Height = 0;
        other.m_Pixels.clear();
        ++other.m_Revision;
    }
    return *this;
}

uint32_t Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    // Widening before the multiplication keeps large pictures from overflowing int. In a picture 4
    // wide, (1, 2) is index 9.
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

void Image::SetPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)] = argb;
    ++m_Revision;
}

void Image::Fill(uint32_t argb) {
    std::fill(m_Pixels.begin(), m_Pixels.end(), argb);
    ++m_Revision;
}

void Image::Resize(int width, int height, uint32_t fill) {
    // If either side is zero or negative, both become 0, so a size of 5 by -1 gives an empty
    // picture, not a width without rows.
    m_Width = width > 0 && height > 0 ? width : 0;
    m_Height = width > 0 && height > 0 ? height : 0;
    m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), fill);
    ++m_Revision;
}

} // namespace engine
