#include "score/FloatingScore.h"

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"

namespace Orvo {

void FloatingScore::Show(int32_t /*score*/, GridElementType /*type*/) {
    engine::ObjectPool::Despawn(&gameObject());
}

} // namespace Orvo
