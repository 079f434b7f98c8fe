// One cell of the board as shown: its coordinate, the colour record it shows (none when free),
// its preview state and its display layers (the empty-cell background and the icon above).
// Whether the cell is filled, and its breaking order, are the board model's: filling or
// emptying a cell forwards to the model and shows it; an animation of a placement shows what
// the model already holds.
#pragma once

#include <vector>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/seq/Sequence.h"
#include "rules/BoardModel.h"

namespace engine {
class SpriteRenderer;
class Transform;
struct Prefab;
} // namespace engine

namespace Orvo {

enum class GridElementState : int32_t {
    NORMAL = 0,
    EMPTY_HIGHLIGHT = 1,
    FILLED_HIGHLIGHT = 2,
    FILLED = 3,
};

enum class BrokenElementState : int32_t {
    NONE = 0,
    MAIN_BROKEN_ELEMENT = 1,
    RELATIVE_BROKEN_ELEMENT = 2,
};

// A break-effect template for one colour; the first entry is the default.
struct EffectPrefabWithType {
    GridElementType type = GridElementType::Blue;
    const engine::Prefab* prefab = nullptr;
};

class GridElement : public BaseBehaviour {
public:
    engine::Color m_WhiteColor{1, 1, 1, 1};
    engine::Color m_TransparentColor{1, 1, 1, 0};
    engine::Color m_HalfTransparentColor{1, 1, 1, 0.5f};
    // Set by the designer in the cell template.
    engine::Ref<engine::SpriteRenderer> m_BackgroundRenderer;
    engine::Ref<engine::SpriteRenderer> m_ForegroundRenderer;
    engine::SpritePtr m_BackgroundSprite;
    std::vector<EffectPrefabWithType> m_EffectPrefabArray;

    // The board model the cell shows (set by the board before Configure); none: the cell
    // only shows.
    rules::BoardModel* m_Model = nullptr;

    engine::Transform& VTransform() { return transform(); }
    // The record the cell shows; at rest, the colour the model fills it with.
    const GridElementTypeData* typeData() const { return m_Data; }
    GridCoordinate coordinate() const { return m_Coordinate; }
    GridElementState state() const { return m_State; }
    BrokenElementState brokenState() const { return m_BrokenState; }
    void SetBrokenState(BrokenElementState s) { m_BrokenState = s; }
    int32_t breakingOrder() const;
    void SetBreakingOrder(int32_t order);

    void Configure(GridCoordinate coordinate);
    void Highlight(const GridElementTypeData* data);
    void Unhighlight();
    void FillWithData(const GridElementTypeData* data);
    // Shows the cell filled with `data` without touching the model: a placement shows its
    // landing cells filled once its block has landed.
    void ShowFilled(const GridElementTypeData* data);
    void Clear();
    void ClearData();
    void ResetRender();
    void ResetBreakingOrder() { SetBreakingOrder(-1); }

    // Effects: the cell shows empty at once and its icon shrinks away behind a colour burst
    // (the model emptied it with the placement that broke its line).
    void Break(const GridElementTypeData* data);
    engine::Sequence DoShowBreakingEffect(const GridElementTypeData* data);
    // Greys the cell for a lost board; it stays filled.
    void HandleLose(const engine::SpritePtr& icon);
    // Shrinks, empties and regrows the cell (the replay wave).
    void AnimateClean();

protected:
    void ReleaseFields() override;

private:
    const GridElementTypeData* m_Data = nullptr;
    void ForwardFill(const GridElementTypeData* data);

    GridCoordinate m_Coordinate;
    // The order of a cell without a model.
    int32_t m_BreakingOrder = -1;
    GridElementState m_State = GridElementState::NORMAL;
    BrokenElementState m_BrokenState = BrokenElementState::NONE;
    engine::Transform* m_ForegroundTransform = nullptr;
};

} // namespace Orvo
