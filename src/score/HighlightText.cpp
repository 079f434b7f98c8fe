#include "score/HighlightText.h"

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"

namespace Orvo {

void HighlightText::Show(const engine::SpritePtr& /*sprite*/) {
    engine::ObjectPool::Despawn(&gameObject());
}

} // namespace Orvo
