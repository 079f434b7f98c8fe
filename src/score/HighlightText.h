// A praise picture over the board after a large combo: it pops up, holds, and shrinks away,
// then returns itself to the pool.
#pragma once

#include <string>
#include <string_view>

#include "foundation/BaseBehaviour.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
class TextMesh;
class Transform;
} // namespace engine

namespace Orvo {

class HighlightText : public BaseBehaviour {
public:
    // Set by the designer: the picture, and the word drawn over it.
    engine::Ref<engine::SpriteRenderer> m_Renderer;
    engine::Ref<engine::TextMesh> m_Word;
    engine::Ref<engine::TextMesh> m_Shadow;

    engine::Transform& VTransform() { return transform(); }
    void SetWord(std::string_view word);
    void Show(const engine::SpritePtr& sprite);

protected:
    void ReleaseFields() override;
};

} // namespace Orvo
