// A renderer that draws nothing: the frame loop runs with no display, and anything that
// asks for pixels is told there are none.
#pragma once

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vec2 outputSize = {720.0f, 1280.0f}) : m_OutputSize(outputSize) {}

    void SetOutputSize(Vec2 size) { m_OutputSize = size; }
    Vec2 OutputSize() const override { return m_OutputSize; }
    void BeginFrame(const Color&) override {}
    void DrawQuad(const Image&, const Rect&, const Rect&, const Color&, float) override {}
    void DrawSliced(const Image&, const Rect&, const SpriteBorder&, const Rect&, const Color&,
                    float) override {}
    void FillRect(const Rect&, const Color&) override {}
    void DrawText(const std::string&, float, bool, const Color&, const Rect&, TextAnchor,
                  float) override {}
    bool ReadPixels(Image&) override {
        if (!m_WarnedReadPixels)
            Log::Warning("renderer: the null renderer has no pixels to read");
        m_WarnedReadPixels = true;
        return false;
    }

private:
    Vec2 m_OutputSize;
    bool m_WarnedReadPixels = false;
};

} // namespace engine
