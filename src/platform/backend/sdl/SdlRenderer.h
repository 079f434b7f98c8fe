// The renderer over an SDL_Renderer: a window's GPU renderer or a software renderer drawing
// into a surface, with the same drawing code. Images become textures on first use and are
// re-uploaded after they change; text is drawn with DejaVu Sans through SDL_ttf, and each
// (text, size, weight) is rasterised once and kept in a bounded cache, so steady frames
// allocate nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/PictureFingerprint.h"
#include "platform/render/Renderer.h"

struct SDL_Renderer;

namespace engine {

class SdlRenderer final : public Renderer, public TextMeasure {
public:
    static constexpr size_t TEXT_CACHE_CAPACITY = 256;

    // Draws through `renderer`, which must outlive this object; it is not destroyed here.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws a picture of `logical` pixels into `device`, a rectangle of the real output in
    // its pixels (origin at the top left): every rectangle is scaled on the way, and text is
    // rasterised at the device scale, so edges stay sharp at any output size. OutputSize
    // answers `logical` from then on. A zero logical size draws 1:1 into the whole output.
    void SetView(Vec2 logical, const Rect& device);

    Vec2 OutputSize() const override;
    void BeginFrame(const Color& clear) override;
    void DrawQuad(const Image& image, const Rect& source, const Rect& dest, const Color& tint,
                  float rotationDegrees = 0.0f) override;
    void DrawSliced(const Image& image, const Rect& source, const SpriteBorder& border,
                    const Rect& dest, const Color& tint, float borderScale) override;
    void FillRect(const Rect& dest, const Color& color) override;
    void DrawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                  const Rect& dest, TextAnchor alignment, float scale = 1.0f) override;
    bool ReadPixels(Image& out) override;
    Vec2 LabelSize(const std::string& text, float pixelSize, bool bold,
                   TextAnchor alignment) override;
    // A logical rectangle in the output's pixels (origin top left), rounded out to whole
    // pixels and kept inside the view.
    Rect DeviceRect(const Rect& logical) const;
    // Limits drawing to DeviceRect(*logical), or lifts the limit when null.
    void SetClip(const Rect* logical);

    // Drops every texture and font (they are remade on demand).
    void ClearCaches();
    size_t cachedTextureCount() const;
    size_t cachedTextCount() const;
    // Whether a font was found, so text can be drawn at all.
    bool hasFont() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace engine
