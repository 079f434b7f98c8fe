// The line bonus rising from the placed block as "+ N", drawn twice (text and shadow): it
// waits half a second, pops in, rises and fades, then returns itself to the pool.
#pragma once

#include <cstdint>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"

namespace engine {
class TextMesh;
class Transform;
} // namespace engine

namespace Orvo {

class FloatingScore : public BaseBehaviour {
public:
    static constexpr float DURATION = 2.1f;
    // Furthest from the board's centre line the text's centre may stand, in world units: its
    // box at the largest scale stays on the board.
    static constexpr float MAX_X = 1.5f;

    // Set by the designer.
    engine::Ref<engine::TextMesh> m_ScoreText;
    engine::Ref<engine::TextMesh> m_ShadowText;

    engine::Transform& VTransform() { return transform(); }
    void Show(int32_t score, GridElementType type);

protected:
    void ReleaseFields() override;

private:
    void SetAlpha(float alpha);
    void Finish();
};

} // namespace Orvo
