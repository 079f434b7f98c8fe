#include "content/SpriteFactory.h"

#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Shapes are written in a 128 x 128 design space with y up; a painter maps it onto an image
// of any size.
constexpr float DESIGN = 128.0f;
constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180.0f;
constexpr Rect WHOLE{0.0f, 0.0f, DESIGN, DESIGN};

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Smoothstep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
Vec2 Rotate(Vec2 v, float degrees) {
    float c = std::cos(degrees * DEG);
    float s = std::sin(degrees * DEG);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float SdCircle(Vec2 p, Vec2 c, float r) {
    return (p - c).Length() - r;
}

float SdRoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    float qx = std::fabs(p.x - c.x) - half.x + r;
    float qy = std::fabs(p.y - c.y) - half.y + r;
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A capsule: the segment a-b thickened by r.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a;
    Vec2 ba = b - a;
    float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return (pa - ba * h).Length() - r;
}

// Exact distance to a closed polygon (any winding, may be concave); negative inside.
template <size_t N> float SdPolygon(Vec2 p, const std::array<Vec2, N>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// A ring of the given radius and half width from startDeg, sweeping counter-clockwise,
// with round ends.
float SdArc(Vec2 p, Vec2 c, float radius, float startDeg, float sweepDeg, float halfWidth) {
    Vec2 q = p - c;
    float angle = std::atan2(q.y, q.x) / DEG;
    float rel = std::fmod(angle - startDeg + 720.0f, 360.0f);
    if (rel <= sweepDeg)
        return std::fabs(q.Length() - radius) - halfWidth;
    Vec2 a = c + Vec2{std::cos(startDeg * DEG), std::sin(startDeg * DEG)} * radius;
    float endDeg = startDeg + sweepDeg;
    Vec2 b = c + Vec2{std::cos(endDeg * DEG), std::sin(endDeg * DEG)} * radius;
    return std::min((p - a).Length(), (p - b).Length()) - halfWidth;
}

float Union(float a, float b) {
    return std::min(a, b);
}
float Subtract(float a, float b) {
    return std::max(a, -b);
}
float Intersect(float a, float b) {
    return std::max(a, b);
}

Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Lighter(const Color& c, float t) {
    return Lerp(c, Color{1, 1, 1, c.a}, t);
}

// Composites shapes onto a premultiplied float canvas, then hands back a straight-alpha image.
class Painter {
public:
    explicit Painter(int size)
        : m_Size(size), m_PixelsPerUnit(static_cast<float>(size) / DESIGN),
          m_Pixels(static_cast<size_t>(size) * static_cast<size_t>(size)) {}

    // shade(point, distance) gives the colour where the shape covers a pixel; feather (in
    // design units) softens the edge beyond the one-pixel anti-aliasing ramp. Only pixels
    // within `bounds` (design units) are visited; the shape must lie inside them.
    template <typename Sdf, typename Shade>
    void Paint(Sdf&& sdf, Shade&& shade, float feather = 0.0f, const Rect& bounds = WHOLE) {
        float featherPx = feather * m_PixelsPerUnit;
        float ppu = m_PixelsPerUnit;
        int x0 = std::max(0, static_cast<int>(std::floor(bounds.x * ppu)));
        int x1 = std::min(m_Size, static_cast<int>(std::ceil((bounds.x + bounds.width) * ppu)));
        int y0 =
            std::max(0, m_Size - static_cast<int>(std::ceil((bounds.y + bounds.height) * ppu)));
        int y1 = std::min(m_Size, m_Size - static_cast<int>(std::floor(bounds.y * ppu)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Vec2 p{(static_cast<float>(x) + 0.5f) / m_PixelsPerUnit,
                       (static_cast<float>(m_Size - y) - 0.5f) / m_PixelsPerUnit};
                float d = sdf(p);
                float dPx = d * m_PixelsPerUnit;
                float coverage = featherPx > 1.0f
                                     ? 1.0f - Smoothstep(-featherPx * 0.5f, featherPx * 0.5f, dPx)
                                     : Clamp01(0.5f - dPx);
                if (coverage <= 0.0f)
                    continue;
                Color c = shade(p, d);
                float a = Clamp01(c.a * coverage);
                if (a <= 0.0f)
                    continue;
                Px& dst = m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Size) +
                                   static_cast<size_t>(x)];
                float keep = 1.0f - a;
                dst.r = c.r * a + dst.r * keep;
                dst.g = c.g * a + dst.g * keep;
                dst.b = c.b * a + dst.b * keep;
                dst.a = a + dst.a * keep;
            }
        }
    }

    template <typename Sdf>
    void Fill(Sdf&& sdf, const Color& c, float feather = 0.0f, const Rect& bounds = WHOLE) {
        Paint(
            std::forward<Sdf>(sdf), [&c](Vec2, float) { return c; }, feather, bounds);
    }

    Image Finish() const {
        Image image(m_Size, m_Size);
        uint32_t* out = image.data();
        for (size_t i = 0; i < m_Pixels.size(); ++i) {
            const Px& p = m_Pixels[i];
            if (p.a <= 0.0f) {
                out[i] = 0;
                continue;
            }
            out[i] = Image::FromColor({p.r / p.a, p.g / p.a, p.b / p.a, p.a});
        }
        return image;
    }

private:
    struct Px {
        float r = 0, g = 0, b = 0, a = 0;
    };
    int m_Size;
    float m_PixelsPerUnit;
    std::vector<Px> m_Pixels;
};

// The tile symbols, centred on the origin, about 2 * r across.
float SymbolSdf(int symbol, Vec2 p, float r) {
    switch (symbol) {
    case 1:
        return SdCircle(p, {0, 0}, r * 1.0f);
    case 2: {
        float a = r * 1.12f;
        std::array<Vec2, 4> v{Vec2{0, a}, Vec2{-a * 0.86f, 0}, Vec2{0, -a}, Vec2{a * 0.86f, 0}};
        return SdPolygon(p, v) - 2.5f;
    }
    case 3: {
        // Circumradius chosen so the triangle looks as large as the others; lowered so its
        // bounding box, not its centroid, sits on the centre.
        float c = r * 1.22f;
        Vec2 q = p + Vec2{0, c * 0.25f - 1.0f};
        std::array<Vec2, 3> v{Vec2{0, c}, Vec2{-c * 0.866f, -c * 0.5f},
                              Vec2{c * 0.866f, -c * 0.5f}};
        return SdPolygon(q, v) - 3.0f;
    }
    case 4:
        return SdRoundBox(p, {0, 0}, {r * 0.86f, r * 0.86f}, 4.5f);
    case 5: {
        float outer = r * 1.22f;
        float inner = outer * 0.46f;
        std::array<Vec2, 10> v{};
        for (size_t i = 0; i < 10; ++i) {
            float radius = (i % 2 == 0) ? outer : inner;
            float angle = (90.0f + 36.0f * static_cast<float>(i)) * DEG;
            v[i] = {std::cos(angle) * radius, std::sin(angle) * radius};
        }
        return SdPolygon(p + Vec2{0, outer * 0.095f}, v) - 1.5f;
    }
    case 6: {
        float arm = r * 0.95f;
        float half = r * 0.34f;
        return Union(SdRoundBox(p, {0, 0}, {arm, half}, 3.0f),
                     SdRoundBox(p, {0, 0}, {half, arm}, 3.0f));
    }
    case 7: {
        // A diamond with a circle on each upper edge.
        float a = r * 0.8f;
        Vec2 q = p + Vec2{0, a * 0.1f};
        std::array<Vec2, 4> v{Vec2{0, a}, Vec2{-a, 0}, Vec2{0, -a}, Vec2{a, 0}};
        float lobe = a * 0.7071f;
        float d = SdPolygon(q, v);
        d = Union(d, SdCircle(q, {-a * 0.5f, a * 0.5f}, lobe));
        return Union(d, SdCircle(q, {a * 0.5f, a * 0.5f}, lobe));
    }
    default:
        return 1e9f;
    }
}

float SpeakerSdf(Vec2 p, float shiftX) {
    std::array<Vec2, 4> cone{Vec2{34 + shiftX, 52}, Vec2{62 + shiftX, 28}, Vec2{62 + shiftX, 100},
                             Vec2{34 + shiftX, 76}};
    return Union(SdRoundBox(p, {30 + shiftX, 64}, {12, 13}, 3.5f), SdPolygon(p, cone) - 2.5f);
}

float IconSdf(SpriteFactory::Icon icon, Vec2 p) {
    using Icon = SpriteFactory::Icon;
    switch (icon) {
    case Icon::Pause:
        return Union(SdRoundBox(p, {46, 64}, {11, 36}, 5), SdRoundBox(p, {82, 64}, {11, 36}, 5));
    case Icon::Play: {
        std::array<Vec2, 3> v{Vec2{44, 32}, Vec2{44, 96}, Vec2{98, 64}};
        return SdPolygon(p + Vec2{3, 0}, v) - 6.0f;
    }
    case Icon::Close:
        return Union(SdSegment(p, {38, 38}, {90, 90}, 8.5f),
                     SdSegment(p, {38, 90}, {90, 38}, 8.5f));
    case Icon::Star:
        return SymbolSdf(5, p - Vec2{64, 64}, 40.0f);
    case Icon::Home: {
        float roof =
            Union(SdSegment(p, {22, 64}, {64, 102}, 8), SdSegment(p, {64, 102}, {106, 64}, 8));
        float body = SdRoundBox(p, {64, 45}, {30, 28}, 6);
        float door = SdRoundBox(p, {64, 30}, {9, 18}, 4);
        // The walls stop short of the roof line so the roof reads as a separate stroke.
        float under = SdPolygon(p, std::array<Vec2, 3>{Vec2{12, 62}, Vec2{64, 109}, Vec2{116, 62}});
        body = Subtract(body, under + 6.0f);
        return Union(roof, Subtract(body, door));
    }
    case Icon::Replay: {
        // A clockwise ring open at the top right, its head at the top pointing into the gap.
        Vec2 c{64, 62};
        const float radius = 34.0f;
        const float start = 100.0f;
        float ring = SdArc(p, c, radius, start, 295, 8);
        Vec2 end = c + Vec2{std::cos(start * DEG), std::sin(start * DEG)} * radius;
        Vec2 along = Rotate({0, -1}, start); // clockwise tangent at the start of the sweep
        Vec2 normal{-along.y, along.x};
        std::array<Vec2, 3> head{end + along * 19.0f, end + normal * 17.0f - along * 3.0f,
                                 end - normal * 17.0f - along * 3.0f};
        return Union(ring, SdPolygon(p, head) - 2.5f);
    }
    case Icon::Leaderboard: {
        float d = SdRoundBox(p, {64, 52}, {16, 34}, 4);
        d = Union(d, SdRoundBox(p, {30, 42}, {15, 24}, 4));
        d = Union(d, SdRoundBox(p, {98, 36}, {15, 18}, 4));
        return d;
    }
    case Icon::SoundOn: {
        float d = SpeakerSdf(p, -4);
        d = Union(d, SdArc(p, {62, 64}, 20, -50, 100, 5.5f));
        return Union(d, SdArc(p, {62, 64}, 38, -50, 100, 5.5f));
    }
    case Icon::SoundOff: {
        float d = SpeakerSdf(p, -6);
        d = Union(d, SdSegment(p, {80, 50}, {106, 78}, 6));
        return Union(d, SdSegment(p, {80, 78}, {106, 50}, 6));
    }
    }
    return 1e9f;
}

} // namespace

Image SpriteFactory::MakeTile(const Color& base, int symbol, int size) {
    Painter painter(size);
    const Color rimTop = Scaled(base, 0.74f);
    const Color rimBottom = Scaled(base, 0.56f);
    const Color faceTop = Lighter(base, 0.2f);
    const Color faceBottom = Scaled(base, 0.97f);

    // The body: a darker rim all round, thickest at the bottom where it reads as the side.
    auto body = [](Vec2 p) { return SdRoundBox(p, {64, 64}, {61, 61}, 22); };
    painter.Paint(body,
                  [&](Vec2 p, float) { return Lerp(rimBottom, rimTop, Clamp01((p.y - 3) / 122)); });

    auto face = [](Vec2 p) { return SdRoundBox(p, {64, 69.5f}, {56, 52}, 18); };
    painter.Paint(
        face, [&](Vec2 p, float) { return Lerp(faceBottom, faceTop, Smoothstep(17, 121, p.y)); });
    // A soft light just inside the face's edge.
    painter.Paint(face, [](Vec2, float d) {
        return Color{1, 1, 1, 0.2f * (1.0f - Smoothstep(0, 9, -d))};
    });
    // Gloss across the top of the face, fading downwards.
    auto gloss = [&](Vec2 p) { return Intersect(SdRoundBox(p, {64, 106}, {47, 11}, 11), face(p)); };
    painter.Paint(
        gloss,
        [](Vec2 p, float) {
            return Color{1, 1, 1, 0.08f + 0.24f * Smoothstep(95, 117, p.y)};
        },
        3.0f, Rect{10, 88, 108, 36});
    // A small shine in the top-left corner.
    auto shine = [](Vec2 p) { return SdCircle(p, {25, 106}, 4.5f); };
    painter.Fill(shine, Color{1, 1, 1, 0.55f}, 1.5f, Rect{16, 97, 18, 18});

    if (symbol >= 1 && symbol <= 7) {
        const Vec2 centre{64, 68};
        const float r = 22.0f;
        auto mark = [&](Vec2 p) { return SymbolSdf(symbol, p - centre, r); };
        // Every symbol, its shadow included, stays well inside this box.
        const Rect bounds{centre.x - 34, centre.y - 38, 68, 72};
        Color shadow = Scaled(base, 0.42f).WithAlpha(0.45f);
        painter.Fill([&](Vec2 p) { return mark(p + Vec2{0, 3}); }, shadow, 2.0f, bounds);
        const Color markBottom = Lighter(base, 0.93f);
        auto shade = [&](Vec2 p, float) {
            return Lerp(markBottom, Color{1, 1, 1, 1}, Smoothstep(50, 88, p.y)).WithAlpha(0.96f);
        };
        painter.Paint(mark, shade, 0.0f, bounds);
    }
    return painter.Finish();
}

Image SpriteFactory::MakeEmptyCell(int size) {
    Painter painter(size);
    const Color base = Color::FromHex(0x141833);
    auto cell = [](Vec2 p) { return SdRoundBox(p, {64, 64}, {59, 59}, 18); };
    painter.Fill(cell, base);
    // An inner shadow under the top edge and a faint light on the bottom edge make it sink in.
    painter.Paint(cell, [](Vec2 p, float d) {
        float edge = 1.0f - Smoothstep(0, 12, -d);
        return Color{0.02f, 0.02f, 0.06f, 0.55f * edge * Smoothstep(50, 118, p.y)};
    });
    painter.Paint(cell, [](Vec2 p, float d) {
        float edge = 1.0f - Smoothstep(0, 3.5f, -d);
        return Color{0.55f, 0.6f, 0.95f, 0.16f * edge * (1.0f - Smoothstep(10, 64, p.y))};
    });
    return painter.Finish();
}

Image SpriteFactory::MakePanel() {
    Painter painter(PANEL_SIZE);
    // Flush with the image's edges so slices meet without a seam; the lip stays inside the
    // bottom border.
    painter.Fill(
        [](Vec2 p) {
            return SdRoundBox(p, {64, 61}, {64, 61}, 30);
        },
        Color{0.8f, 0.82f, 0.88f, 1});
    painter.Fill([](Vec2 p) { return SdRoundBox(p, {64, 67}, {64, 61}, 30); }, Color{1, 1, 1, 1});
    return painter.Finish();
}

Image SpriteFactory::MakeCircle(int size) {
    Painter painter(size);
    painter.Fill([](Vec2 p) { return SdCircle(p, {64, 64}, 63); }, Color{1, 1, 1, 1});
    return painter.Finish();
}

namespace {

const Color FOCUS_EDGE = Color::FromHex(0x141833);

} // namespace

Image SpriteFactory::MakeFocusRing() {
    Painter painter(FOCUS_RING_SIZE);
    auto box = [](Vec2 p) { return SdRoundBox(p, {64, 64}, {58, 58}, 28); };
    painter.Fill([&](Vec2 p) { return std::fabs(box(p)) - 6.0f; }, FOCUS_EDGE);
    painter.Fill([&](Vec2 p) { return std::fabs(box(p)) - 4.0f; }, Color{1, 1, 1, 1});
    return painter.Finish();
}

Image SpriteFactory::MakeFocusCircle(float stroke) {
    Painter painter(FOCUS_CIRCLE_SIZE);
    const float r = 63.0f - stroke * 0.5f;
    painter.Fill(
        [&](Vec2 p) {
            return std::fabs(SdCircle(p, {64, 64}, r)) - stroke * 0.5f;
        },
        FOCUS_EDGE);
    painter.Fill(
        [&](Vec2 p) {
            return std::fabs(SdCircle(p, {64, 64}, r)) - stroke * 0.5f * 0.66f;
        },
        Color{1, 1, 1, 1});
    return painter.Finish();
}

Image SpriteFactory::MakeHand(int size) {
    Painter painter(size);
    const Color line = Color::FromHex(0x1A1D38);
    const float outline = 4.0f;
    auto part = [&](auto sdf) {
        painter.Fill([&](Vec2 p) { return sdf(p) - outline; }, line);
        painter.Paint(sdf, [](Vec2 p, float) {
            return Lerp(Color::FromHex(0xD9DDF0), Color{1, 1, 1, 1},
                        Smoothstep(10, 80, p.y + p.x * 0.3f));
        });
    };
    // The index finger points straight up; the other fingers fold over the palm, the thumb
    // across its front.
    auto cuff = [](Vec2 p) { return SdRoundBox(p, {68, 17}, {21, 8}, 4); };
    auto index = [](Vec2 p) { return SdSegment(p, {52, 56}, {52, 110}, 10.5f); };
    auto palm = [](Vec2 p) { return SdRoundBox(p, {68, 44}, {28, 24}, 15); };
    auto pinky = [](Vec2 p) { return SdSegment(p, {98, 56}, {98, 50}, 8.5f); };
    auto ring = [](Vec2 p) { return SdSegment(p, {85, 62}, {85, 55}, 9.5f); };
    auto middle = [](Vec2 p) { return SdSegment(p, {70, 64}, {70, 56}, 10); };
    auto thumb = [](Vec2 p) { return SdSegment(p, {45, 43}, {67, 36}, 9); };
    // A soft shadow lifts the hand off dark and light backgrounds alike.
    painter.Fill(
        [&](Vec2 p) {
            Vec2 q = p + Vec2{-3, 4};
            float d =
                std::min({cuff(q), index(q), palm(q), pinky(q), ring(q), middle(q), thumb(q)});
            return d - outline;
        },
        Color{0, 0, 0, 0.35f}, 7.0f);
    // Drawn back to front: each part's outline marks where it overlaps the one before.
    part(cuff);
    part(index);
    part(palm);
    part(pinky);
    part(ring);
    part(middle);
    part(thumb);
    return painter.Finish();
}

Image SpriteFactory::MakeIcon(Icon icon, int size) {
    Painter painter(size);
    painter.Fill([icon](Vec2 p) { return IconSdf(icon, p); }, Color{1, 1, 1, 1});
    return painter.Finish();
}

Image SpriteFactory::MakeSolid(int size, const Color& color) {
    return Image(size, size, Image::FromColor(color));
}

Image SpriteFactory::MakeRoundButton(const Color& face, Icon icon) {
    constexpr int SIZE = ROUND_BUTTON_SIZE;
    constexpr int DISC = 180;
    constexpr int ICON = 104;
    Image image(SIZE, SIZE);
    const Image disc = MakeCircle(DISC);
    const int left = (SIZE - DISC) / 2;
    const Color lip{face.r * 0.68f, face.g * 0.68f, face.b * 0.68f, 1.0f};
    DrawOver(image, disc, left, 10, lip);
    DrawOver(image, disc, left, 2, face);
    DrawOver(image, MakeIcon(icon, ICON), (SIZE - ICON) / 2, 2 + (DISC - ICON) / 2);
    return image;
}

// The painter's "over" on packed pixels, for pictures already finished (the round buttons are
// drawn while the game starts, so no float canvas is made for them).
void SpriteFactory::DrawOver(Image& dst, const Image& src, int ox, int oy, const Color& tint) {
    constexpr float INV = 1.0f / 255.0f;
    const int x0 = std::max(0, -ox), y0 = std::max(0, -oy);
    const int x1 = std::min(src.width(), dst.width() - ox);
    const int y1 = std::min(src.height(), dst.height() - oy);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uint32_t* in = src.data();
    uint32_t* out = dst.data();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t sp = in[static_cast<size_t>(y) * static_cast<size_t>(src.width()) +
                                   static_cast<size_t>(x)];
            const float sa = static_cast<float>(Image::Alpha(sp)) * INV * tint.a;
            if (sa <= 0.0f)
                continue;
            uint32_t& dp = out[static_cast<size_t>(y + oy) * static_cast<size_t>(dst.width()) +
                               static_cast<size_t>(x + ox)];
            const float da = static_cast<float>(Image::Alpha(dp)) * INV;
            const float a = sa + da * (1.0f - sa);
            auto mix = [&](uint32_t sc, float t, uint32_t dc) {
                return (static_cast<float>(sc) * INV * t * sa +
                        static_cast<float>(dc) * INV * da * (1.0f - sa)) /
                       a;
            };
            dp = Image::FromColor({mix(Image::Red(sp), tint.r, Image::Red(dp)),
                                   mix(Image::Green(sp), tint.g, Image::Green(dp)),
                                   mix(Image::Blue(sp), tint.b, Image::Blue(dp)), a});
        }
}

} // namespace engine
