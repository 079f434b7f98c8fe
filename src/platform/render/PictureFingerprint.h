// A renderer that draws nothing and instead folds every call it gets, with all of its
// arguments, into one 64-bit value. Two frames whose draw calls match give the same value,
// and the same calls always draw the same picture, so a loop compares fingerprints to find
// out whether the picture changed without drawing a pixel. Images count by identity and
// revision, so a picture whose pixels are redrawn counts as changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/Renderer.h"

namespace engine {

class PictureFingerprint final : public Renderer {
public:
    explicit PictureFingerprint(Vec2 outputSize = {720.0f, 1280.0f}) : m_OutputSize(outputSize) {}

    void SetOutputSize(Vec2 size) { m_OutputSize = size; }
    // The value of the calls since the last BeginFrame.
    uint64_t value() const { return m_Hash; }

    Vec2 OutputSize() const override { return m_OutputSize; }
    void BeginFrame(const Color& clear) override;
    void DrawQuad(const Image& image, const Rect& source, const Rect& dest, const Color& tint,
                  float rotationDegrees = 0.0f) override;
    void DrawSliced(const Image& image, const Rect& source, const SpriteBorder& border,
                    const Rect& dest, const Color& tint, float borderScale) override;
    void FillRect(const Rect& dest, const Color& color) override;
    void DrawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                  const Rect& dest, TextAnchor alignment, float scale = 1.0f) override;
    bool ReadPixels(Image&) override { return false; }

private:
    void Mix(const void* bytes, size_t size);
    void Mix(float v) { Mix(&v, sizeof v); }
    void Mix(uint64_t v) { Mix(&v, sizeof v); }
    void Mix(const Rect& r);
    void Mix(const Color& c);
    void MixImage(const Image& image);

    Vec2 m_OutputSize;
    uint64_t m_Hash = 0;
};

} // namespace engine
