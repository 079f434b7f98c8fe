#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/text/TextShaper.h"

namespace engine {
namespace {

// Dead images' textures are looked for this often, in frames.
constexpr uint64_t PURGE_INTERVAL = 300;

// Clamping first makes colours saturate instead of wrapping: 1.5 gives 255, and 0.5 gives 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// The tint stays on a texture, and draws share textures, so each draw must set its own.
void ApplyTint(SDL_Texture* texture, const Color& tint) {
    SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(texture, ToByte(tint.a));
}

// Levels of halved copies a picture may be drawn from; a picture shown at under half its size
// is drawn from a copy filtered down to it, since linear filtering alone would skip texels
// and shimmer.
constexpr int MAX_LEVEL = 2;
constexpr int MIN_LEVEL_SIZE = 16;

// A 2 x 2 box filter weighted by alpha, so transparent texels lend no colour to the edges.
std::vector<uint32_t> HalfSize(const uint32_t* src, int w, int h, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<uint32_t> out(static_cast<size_t>(outW) * static_cast<size_t>(outH));
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(w - 1, 2 * x + dx);
                    const int sy = std::min(h - 1, 2 * y + dy);
                    const uint32_t p = src[static_cast<size_t>(sy) * static_cast<size_t>(w) +
                                           static_cast<size_t>(sx)];
                    const uint32_t pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xffu) * pa;
                    g += ((p >> 8) & 0xffu) * pa;
                    b += (p & 0xffu) * pa;
                }
            uint32_t px = 0;
            if (a > 0)
                px = ((a + 2) / 4) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 |
                     ((b + a / 2) / a);
            out[static_cast<size_t>(y) * static_cast<size_t>(outW) + static_cast<size_t>(x)] = px;
        }
    return out;
}

// The level whose copy is at least as large as the destination: 0 for the picture itself.
int LevelFor(float sourceW, float sourceH, float destW, float destH, int imageW, int imageH) {
    int level = 0;
    while (level < MAX_LEVEL && destW * 2.0f <= sourceW && destH * 2.0f <= sourceH &&
           (imageW >> (level + 1)) >= MIN_LEVEL_SIZE && (imageH >> (level + 1)) >= MIN_LEVEL_SIZE) {
        sourceW *= 0.5f;
        sourceH *= 0.5f;
        ++level;
    }
    return level;
}

// A failure that repeats in each frame then logs one line per flag.
void WarnOnce(bool& warned, const std::string& message) {
    if (!warned)
        Log::Warning(message);
    warned = true;
}

} // namespace

struct SdlRenderer::State {
    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        // Does not keep the image alive; once it expires, the texture can be purged.
        std::weak_ptr<const uint64_t> life;
        uint32_t revision = 0;
        int width = 0;
        int height = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUse = 0;
    };

    SDL_Renderer* renderer = nullptr;
    std::unordered_map<uint64_t, TextureEntry> textures;
    std::unordered_map<std::string, TextEntry> texts;
    std::string key;
    Image scratch; // a label's pixels on their way to its texture
    uint64_t frame = 0;
    float outputHeight = 0.0f;
    // The view: logical pixels to device pixels (scale, then offset from the top left).
    bool viewSet = false;
    Vec2 logical{};
    Rect device{};
    float sx = 1.0f;
    float sy = 1.0f;
    bool warnedTexture = false;
    bool warnedText = false;
    bool warnedRead = false;

    // The one place where bottom-left logical rectangles become SDL's top-left device ones.
    SDL_FRect ToSdl(const Rect& r) const {
        return {device.x + r.x * sx, device.y + (outputHeight - (r.y + r.height)) * sy,
                r.width * sx, r.height * sy};
    }
    float DeviceX(float x) const { return device.x + x * sx; }
    // A logical height from the bottom as a device row from the top.
    float DeviceRow(float y) const { return device.y + (outputHeight - y) * sy; }
    // Image regions are measured from the image's bottom; its rows run from the top.
    static SDL_Rect SourceToSdl(const Image& image, const Rect& r) {
        int x = static_cast<int>(std::lround(r.x));
        int w = static_cast<int>(std::lround(r.x + r.width)) - x;
        int top =
            static_cast<int>(std::lround(static_cast<float>(image.height()) - (r.y + r.height)));
        int h = static_cast<int>(std::lround(static_cast<float>(image.height()) - r.y)) - top;
        return {x, top, w, h};
    }

    // The picture's texture, or that of its copy halved `level` times.
    SDL_Texture* TextureFor(const Image& image, int level = 0);
    const TextEntry* TextFor(const std::string& text, int size, bool bold, int align);
    // A label's glyphs, made at the device's pixel size so text is sharp at any output scale.
    const TextEntry* LabelFor(const std::string& text, float pixelSize, bool bold,
                              TextAnchor alignment) {
        return TextFor(text, static_cast<int>(std::lround(pixelSize * sy)), bold,
                       HorizontalIndex(alignment));
    }
    // A label's size in logical pixels.
    Vec2 LogicalSize(const TextEntry& entry) const {
        return {static_cast<float>(entry.width) / sy, static_cast<float>(entry.height) / sy};
    }
    void PurgeDeadTextures();
    void Clear();
};

SDL_Texture* SdlRenderer::State::TextureFor(const Image& image, int level) {
    if (image.empty())
        return nullptr;
    const uint64_t slot = image.id() * (MAX_LEVEL + 1) + static_cast<uint64_t>(level);
    auto it = textures.find(slot);
    if (it != textures.end() && it->second.revision == image.revision())
        return it->second.texture;
    if (it == textures.end())
        it = textures.emplace(slot, TextureEntry{}).first;
    TextureEntry& entry = it->second;
    int w = image.width();
    int h = image.height();
    std::vector<uint32_t> reduced;
    if (level > 0) {
        reduced.assign(image.data(),
                       image.data() + static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int i = 0; i < level; ++i) {
            int nw = 0, nh = 0;
            reduced = HalfSize(reduced.data(), w, h, nw, nh);
            w = nw;
            h = nh;
        }
    }
    if (entry.texture && (entry.width != w || entry.height != h)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            WarnOnce(warnedTexture,
                     std::string("renderer: cannot create a texture: ") + SDL_GetError());
            textures.erase(it);
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = w;
        entry.height = h;
        entry.life = image.lifetime();
    }
    if (level > 0)
        SDL_UpdateTexture(entry.texture, nullptr, reduced.data(), w * 4);
    else
        SDL_UpdateTexture(entry.texture, nullptr, image.data(), image.pitch());
    entry.revision = image.revision();
    return entry.texture;
}

const SdlRenderer::State::TextEntry* SdlRenderer::State::TextFor(const std::string& text, int size,
                                                                 bool bold, int align) {
    // The key is built in a kept buffer, so a cache hit allocates nothing. New fonts (a page's
    // that arrived) make every label anew.
    TextShaper& shaper = TextShaper::Get();
    bool multiline = text.find('\n') != std::string::npos;
    key.clear();
    key += static_cast<char>(bold ? 'B' : 'R');
    key += static_cast<char>(multiline ? '0' + align : '-');
    char digits[16];
    std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), size);
    key.append(digits, written.ptr);
    key += '/';
    written = std::to_chars(std::begin(digits), std::end(digits), shaper.revision());
    key.append(digits, written.ptr);
    key += '|';
    key += text;
    if (auto it = texts.find(key); it != texts.end()) {
        it->second.lastUse = frame;
        return &it->second;
    }
    if (!shaper.Render(text, size, bold, align, scratch))
        return nullptr;
    const int w = scratch.width();
    const int h = scratch.height();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        WarnOnce(warnedText, std::string("text: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, scratch.data(), scratch.pitch());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (texts.size() >= TEXT_CACHE_CAPACITY) {
        auto oldest = texts.begin();
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        SDL_DestroyTexture(oldest->second.texture);
        texts.erase(oldest);
    }
    return &texts.emplace(key, TextEntry{texture, w, h, frame}).first->second;
}

// A dead image's texture may wait here until the next purge. erase answers the following entry, so
// only the other branch steps on.
void SdlRenderer::State::PurgeDeadTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.life.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::State::Clear() {
    for (auto& [id, entry] : textures)
        SDL_DestroyTexture(entry.texture);
    textures.clear();
    for (auto& [text, entry] : texts)
        SDL_DestroyTexture(entry.texture);
    texts.clear();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_State(std::make_unique<State>()) {
    m_State->renderer = renderer;
    m_State->textures.reserve(64);
    m_State->texts.reserve(TEXT_CACHE_CAPACITY + 1);
    m_State->key.reserve(256);
    m_State->outputHeight = OutputSize().y;
    // Starting the shaper (SDL_ttf and the built-in font) is done once, now rather than
    // mid-game.
    TextShaper::Get();
}

SdlRenderer::~SdlRenderer() {
    m_State->Clear();
}

void SdlRenderer::SetView(Vec2 logical, const Rect& device) {
    State& s = *m_State;
    s.viewSet = logical.x > 0.0f && logical.y > 0.0f && device.width > 0.0f && device.height > 0.0f;
    s.logical = s.viewSet ? logical : Vec2{};
    s.device = s.viewSet ? device : Rect{};
    s.sx = s.viewSet ? device.width / logical.x : 1.0f;
    s.sy = s.viewSet ? device.height / logical.y : 1.0f;
    s.outputHeight = OutputSize().y;
}

Vec2 SdlRenderer::OutputSize() const {
    if (m_State->viewSet)
        return m_State->logical;
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(m_State->renderer, &w, &h);
    if (w <= 0 || h <= 0)
        SDL_GetRendererOutputSize(m_State->renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::BeginFrame(const Color& clear) {
    State& s = *m_State;
    ++s.frame;
    if (s.frame % PURGE_INTERVAL == 0)
        s.PurgeDeadTextures();
    s.outputHeight = OutputSize().y;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                           ToByte(clear.a));
    if (s.viewSet) {
        // Only the view's rectangle is the picture; the rest of the output is not touched.
        const SDL_FRect all{s.device.x, s.device.y, s.device.width, s.device.height};
        SDL_RenderFillRectF(s.renderer, &all);
    } else {
        SDL_RenderClear(s.renderer);
    }
}

void SdlRenderer::DrawQuad(const Image& image, const Rect& source, const Rect& dest,
                           const Color& tint, float rotationDegrees) {
    if (dest.width <= 0.0f || dest.height <= 0.0f || tint.a <= 0.0f)
        return;
    SDL_FRect dst = m_State->ToSdl(dest);
    const int level =
        LevelFor(source.width, source.height, dst.w, dst.h, image.width(), image.height());
    SDL_Texture* texture = m_State->TextureFor(image, level);
    if (!texture)
        return;
    const float k = 1.0f / static_cast<float>(1 << level);
    SDL_Rect src = State::SourceToSdl(image, source);
    if (level > 0) {
        // The region in the halved copy: same edges, fewer texels.
        const int h = std::max(1, image.height() >> level);
        const Rect r{source.x * k, source.y * k, source.width * k, source.height * k};
        const int x = static_cast<int>(std::lround(r.x));
        const int top = static_cast<int>(std::lround(static_cast<float>(h) - (r.y + r.height)));
        src = {x, top, static_cast<int>(std::lround(r.x + r.width)) - x,
               static_cast<int>(std::lround(static_cast<float>(h) - r.y)) - top};
    }
    if (src.w <= 0 || src.h <= 0)
        return;
    ApplyTint(texture, tint);
    if (rotationDegrees != 0.0f)
        // SDL turns clockwise on its downward y axis, which is our counter-clockwise negated.
        SDL_RenderCopyExF(m_State->renderer, texture, &src, &dst, -rotationDegrees, nullptr,
                          SDL_FLIP_NONE);
    else
        SDL_RenderCopyF(m_State->renderer, texture, &src, &dst);
}

void SdlRenderer::DrawSliced(const Image& image, const Rect& source, const SpriteBorder& border,
                             const Rect& dest, const Color& tint, float borderScale) {
    if (dest.width <= 0.0f || dest.height <= 0.0f || tint.a <= 0.0f)
        return;
    SDL_Texture* texture = m_State->TextureFor(image);
    if (!texture)
        return;
    float left = border.left * borderScale;
    float right = border.right * borderScale;
    float bottom = border.bottom * borderScale;
    float top = border.top * borderScale;
    if (left + right > dest.width) {
        float k = dest.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > dest.height) {
        float k = dest.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // Grid lines on whole device pixels, so neighbouring slices neither overlap nor leave a
    // seam at any output scale.
    const float sx[4] = {source.x, source.x + border.left, source.x + source.width - border.right,
                         source.x + source.width};
    const float sy[4] = {source.y, source.y + border.bottom, source.y + source.height - border.top,
                         source.y + source.height};
    const State& st = *m_State;
    const float dx[4] = {std::round(st.DeviceX(dest.x)), std::round(st.DeviceX(dest.x + left)),
                         std::round(st.DeviceX(dest.x + dest.width - right)),
                         std::round(st.DeviceX(dest.x + dest.width))};
    // Device rows of the logical lines, bottom to top.
    const float dy[4] = {std::round(st.DeviceRow(dest.y)),
                         std::round(st.DeviceRow(dest.y + bottom)),
                         std::round(st.DeviceRow(dest.y + dest.height - top)),
                         std::round(st.DeviceRow(dest.y + dest.height))};
    ApplyTint(texture, tint);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect dst{dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]};
            if (s.width <= 0 || s.height <= 0 || dst.w <= 0 || dst.h <= 0)
                continue;
            SDL_Rect src = State::SourceToSdl(image, s);
            SDL_RenderCopyF(m_State->renderer, texture, &src, &dst);
        }
}

void SdlRenderer::FillRect(const Rect& dest, const Color& color) {
    if (dest.width <= 0.0f || dest.height <= 0.0f || color.a <= 0.0f)
        return;
    // Flat rectangles cover the pixels whose centres they contain: each edge is rounded on
    // its own, so rectangles sharing an edge meet without a gap or a doubled seam.
    SDL_FRect dst = m_State->ToSdl(dest);
    const float left = std::round(dst.x), top = std::round(dst.y);
    // A hairline thinner than a pixel keeps one pixel rather than vanishing.
    dst = {left, top, std::max(std::round(dst.x + dst.w) - left, 1.0f),
           std::max(std::round(dst.y + dst.h) - top, 1.0f)};
    SDL_SetRenderDrawBlendMode(m_State->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_State->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderFillRectF(m_State->renderer, &dst);
}

void SdlRenderer::DrawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                           const Rect& dest, TextAnchor alignment, float scale) {
    if (text.empty() || pixelSize < 1.0f || scale <= 0.0f || color.a <= 0.0f)
        return;
    const State::TextEntry* entry = m_State->LabelFor(text, pixelSize, bold, alignment);
    if (!entry)
        return;
    // The layout fits a label to its box in its own units; glyphs placed at the output's pixel
    // size may come out a little wider, and the label is then drawn that much smaller rather
    // than past its box.
    Vec2 size = m_State->LogicalSize(*entry) * scale;
    if (size.x > dest.width + 0.5f || size.y > dest.height + 0.5f) {
        const float k =
            std::min(dest.width / std::max(size.x, 1e-3f), dest.height / std::max(size.y, 1e-3f));
        if (k > 0.0f) {
            size = size * k;
            scale *= k;
        }
    }
    SDL_FRect dst = m_State->ToSdl(LabelRect(size, dest, alignment));
    // Unscaled text on whole device pixels keeps glyph edges as the rasteriser made them.
    if (scale == 1.0f) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
        dst.w = static_cast<float>(entry->width);
        dst.h = static_cast<float>(entry->height);
    }
    ApplyTint(entry->texture, color);
    SDL_RenderCopyF(m_State->renderer, entry->texture, nullptr, &dst);
}

Vec2 SdlRenderer::LabelSize(const std::string& text, float pixelSize, bool bold,
                            TextAnchor alignment) {
    if (text.empty() || pixelSize < 1.0f)
        return {};
    const State::TextEntry* entry = m_State->LabelFor(text, pixelSize, bold, alignment);
    return entry ? m_State->LogicalSize(*entry) : Vec2{};
}

Rect SdlRenderer::DeviceRect(const Rect& logical) const {
    const State& s = *m_State;
    const SDL_FRect f = s.ToSdl(logical);
    // Outward to whole device pixels, and never past the view.
    float x0 = std::floor(f.x), y0 = std::floor(f.y);
    float x1 = std::ceil(f.x + f.w), y1 = std::ceil(f.y + f.h);
    if (s.viewSet) {
        x0 = std::max(x0, std::round(s.device.x));
        y0 = std::max(y0, std::round(s.device.y));
        x1 = std::min(x1, std::round(s.device.x + s.device.width));
        y1 = std::min(y1, std::round(s.device.y + s.device.height));
    }
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void SdlRenderer::SetClip(const Rect* logical) {
    if (!logical) {
        SDL_RenderSetClipRect(m_State->renderer, nullptr);
        return;
    }
    const Rect d = DeviceRect(*logical);
    const SDL_Rect clip{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.width),
                        static_cast<int>(d.height)};
    SDL_RenderSetClipRect(m_State->renderer, &clip);
}

bool SdlRenderer::ReadPixels(Image& out) {
    // Read the whole surface at its real size: with a logical size set, SDL would otherwise
    // read a scaled viewport larger than the logical size.
    SDL_Renderer* r = m_State->renderer;
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(r, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0)
        SDL_RenderSetLogicalSize(r, 0, 0);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // With a view, the picture is the view's rectangle at its device size.
    SDL_Rect area{0, 0, w, h};
    if (m_State->viewSet) {
        const Rect& d = m_State->device;
        area = {static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)),
                static_cast<int>(std::lround(d.width)), static_cast<int>(std::lround(d.height))};
        area.w = std::min(area.w, w - area.x);
        area.h = std::min(area.h, h - area.y);
        w = area.w;
        h = area.h;
    }
    bool ok = w > 0 && h > 0;
    if (ok) {
        if (out.width() != w || out.height() != h)
            out.Resize(w, h);
        uint32_t* pixels = out.data();
        ok = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels, out.pitch()) == 0;
        if (!ok)
            WarnOnce(m_State->warnedRead,
                     std::string("renderer: cannot read pixels: ") + SDL_GetError());
        // A screenshot is what the screen shows, which is opaque.
        for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); ok && i < n; ++i)
            pixels[i] |= 0xff000000u;
    }
    if (logicalW > 0 && logicalH > 0)
        SDL_RenderSetLogicalSize(r, logicalW, logicalH);
    return ok;
}

void SdlRenderer::ClearCaches() {
    m_State->Clear();
}
size_t SdlRenderer::cachedTextureCount() const {
    return m_State->textures.size();
}
size_t SdlRenderer::cachedTextCount() const {
    return m_State->texts.size();
}
bool SdlRenderer::hasFont() const {
    return TextShaper::Get().ready();
}

} // namespace engine
