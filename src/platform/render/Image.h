// A picture in main memory: 32-bit pixels with straight (not premultiplied) alpha, rows from
// the top down as in image files. Sprites are drawn into these at start-up, screenshots are
// read into them, and renderers upload them to textures, re-uploading after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Image {
public:
    // Pixels are packed as 0xAARRGGBB in a native 32-bit word.
    static constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    static constexpr uint32_t Red(uint32_t p) { return (p >> 16) & 0xffu; }
    static constexpr uint32_t Green(uint32_t p) { return (p >> 8) & 0xffu; }
    static constexpr uint32_t Blue(uint32_t p) { return p & 0xffu; }
    static constexpr uint32_t Alpha(uint32_t p) { return p >> 24; }
    static uint32_t FromColor(const Color& c);
    static Color ToColor(uint32_t p);

    Image();
    Image(int width, int height, uint32_t fill = 0);
    // A copy is a new picture: it gets its own identity, so renderers keep separate textures.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other);
    Image& operator=(Image&& other);
    ~Image() = default;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool empty() const { return m_Pixels.empty(); }
    // Bytes from one row to the next.
    int pitch() const { return m_Width * 4; }

    // Outside the picture reads give transparent black and writes are ignored.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t argb);
    Color GetColor(int x, int y) const { return ToColor(GetPixel(x, y)); }
    void SetColor(int x, int y, const Color& c) { SetPixel(x, y, FromColor(c)); }
    void Fill(uint32_t argb);
    // Changes the size; every pixel becomes `fill`.
    void Resize(int width, int height, uint32_t fill = 0);

    const uint32_t* data() const { return m_Pixels.data(); }
    // Mutable access counts as a change.
    uint32_t* data() {
        ++m_Revision;
        return m_Pixels.data();
    }

    // Unique for the life of the process; a renderer caches its texture under it.
    uint64_t id() const { return *m_Id; }
    // Expires when this picture is destroyed, so caches can drop its texture.
    std::weak_ptr<const uint64_t> lifetime() const { return m_Id; }
    // Bumped by every change, so a cached texture is refreshed before it is drawn again.
    uint32_t revision() const { return m_Revision; }

private:
    static std::shared_ptr<const uint64_t> NewId();

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Pixels;
    std::shared_ptr<const uint64_t> m_Id;
    uint32_t m_Revision = 0;
};

} // namespace engine
