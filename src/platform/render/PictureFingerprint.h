// A renderer that draws nothing and instead folds every call it gets, with all of its
// arguments, into one 64-bit value. Two frames whose draw calls match give the same value,
// and the same calls always draw the same picture, so a loop compares fingerprints to find
// out whether the picture changed without drawing a pixel. Images count by identity and
// revision, so a picture whose pixels are redrawn counts as changed.
//
// It also keeps each call's own value with the rectangle it can touch (DrawnCall), so that
// two frames can be compared call by call to find what changed where (DamageRegion). A
// label's rectangle needs its size, which a TextMeasure answers; without one, a label counts
// as able to touch the whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/DamageRegion.h"
#include "platform/render/Renderer.h"

namespace engine {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The label's size in the picture's pixels, as DrawText would lay it out at scale 1.
    virtual Vec2 LabelSize(const std::string& text, float pixelSize, bool bold,
                           TextAnchor alignment) = 0;
};

class PictureFingerprint final : public Renderer {
public:
    // Rectangles grow by this many pixels on each side, for edges rounded to whole device
    // pixels and for filtering.
    static constexpr float BOUNDS_MARGIN = 2.0f;

    explicit PictureFingerprint(Vec2 outputSize = {720.0f, 1280.0f});

    void SetOutputSize(Vec2 size) { m_OutputSize = size; }
    void SetTextMeasure(TextMeasure* measure) { m_Measure = measure; }
    // The value of the calls since the last BeginFrame.
    uint64_t value() const { return m_Hash; }
    // The calls since the last BeginFrame, the BeginFrame first.
    std::span<const DrawnCall> calls() const { return m_Calls; }
    // Swaps the kept call list with `other` (both keep their capacity).
    void SwapCalls(std::vector<DrawnCall>& other) { m_Calls.swap(other); }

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
    void Begin(uint64_t kind);
    void End(const Rect& bounds);
    void Mix(const void* bytes, size_t size);
    void Mix(float v) { Mix(&v, sizeof v); }
    void Mix(uint64_t v) { Mix(&v, sizeof v); }
    void Mix(const Rect& r);
    void Mix(const Color& c);
    void MixImage(const Image& image);

    Vec2 m_OutputSize;
    uint64_t m_Hash = 0; // the frame's value
    uint64_t m_Call = 0; // the value of the call being read
    TextMeasure* m_Measure = nullptr;
    std::vector<DrawnCall> m_Calls;
};

} // namespace engine
