/*
 * Shows one cell and passes its changes on to the board model. ForwardFill is the one way a fill
 * or a clear reaches the model; ShowFilled, the highlights and the break effect change the display
 * alone. A preview swaps the sprite but never m_Data, and that is how Unhighlight can restore the
 * real icon. Animation callbacks run later and so test a Ref to the cell before touching it.
 */
#include "board/GridElement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"

namespace Orvo {

void GridElement::ReleaseFields() {
    m_BackgroundRenderer.Reset();
    m_ForegroundRenderer.Reset();
    m_BackgroundSprite.reset();
    m_EffectPrefabArray.clear();
    m_Data = nullptr;
    m_Model = nullptr;
    m_ForegroundTransform = nullptr;
}

// Restores the look of an empty cell but leaves m_Data, the state and the model alone. The scale
// matters after a break, which shrinks the icon layer to zero: without the reset the next icon
// would be invisible.
void GridElement::ResetRender() {
    if (auto* bg = m_BackgroundRenderer.Get()) {
        bg->sprite = m_BackgroundSprite;
        bg->transform().localScale = engine::Vec3::One();
    }
    if (auto* fg = m_ForegroundRenderer.Get()) {
        fg->sprite = nullptr;
        fg->color = m_WhiteColor;
    }
    if (m_ForegroundTransform)
        m_ForegroundTransform->localScale = engine::Vec3::One();
}

int32_t GridElement::breakingOrder() const {
    return m_Model ? m_Model->breakingOrder(m_Coordinate.x, m_Coordinate.y) : m_BreakingOrder;
}

void GridElement::SetBreakingOrder(int32_t order) {
    if (m_Model)
        m_Model->SetBreakingOrder(m_Coordinate.x, m_Coordinate.y, order);
    else
        m_BreakingOrder = order;
}

// Null data means empty the cell. The model receives just the colour type, never the record or its
// icon.
void GridElement::ForwardFill(const GridElementTypeData* data) {
    if (!m_Model)
        return;
    if (data)
        m_Model->Fill(m_Coordinate.x, m_Coordinate.y, data->type);
    else
        m_Model->Clear(m_Coordinate.x, m_Coordinate.y);
}

void GridElement::Configure(GridCoordinate coordinate) {
    // Stored first, since the order and the fill below address the model by this coordinate.
    m_Coordinate = coordinate;
    SetBreakingOrder(-1);
    m_BrokenState = BrokenElementState::NONE;
    if (auto* fg = m_ForegroundRenderer.Get())
        m_ForegroundTransform = &fg->transform();
    ForwardFill(nullptr);
    m_Data = nullptr;
    m_State = GridElementState::NORMAL;
    ResetRender();
}

void GridElement::Highlight(const GridElementTypeData* data) {
    auto* fg = m_ForegroundRenderer.Get();
    if (fg)
        fg->sprite = data ? data->icon : nullptr;
    // The cell's own record decides the kind of preview. A blue cell previewed in red shows the
    // red icon while m_Data stays blue; a free cell shows it at half opacity.
    if (m_Data) {
        m_State = GridElementState::FILLED_HIGHLIGHT;
        if (fg)
            fg->color = m_WhiteColor;
    } else {
        m_State = GridElementState::EMPTY_HIGHLIGHT;
        if (fg)
            fg->color = m_HalfTransparentColor;
    }
}

void GridElement::Unhighlight() {
    auto* fg = m_ForegroundRenderer.Get();
    if (fg) {
        if (m_State == GridElementState::EMPTY_HIGHLIGHT)
            fg->sprite = nullptr;
        else if (m_State == GridElementState::FILLED_HIGHLIGHT)
            fg->sprite = m_Data ? m_Data->icon : nullptr;
        fg->color = m_WhiteColor;
    }
    // Filled cells end in NORMAL too, so typeData(), not the state, tells whether a cell shows a
    // colour.
    m_State = GridElementState::NORMAL;
}

void GridElement::FillWithData(const GridElementTypeData* data) {
    ForwardFill(data);
    ShowFilled(data);
}

void GridElement::ShowFilled(const GridElementTypeData* data) {
    m_Data = data;
    if (auto* fg = m_ForegroundRenderer.Get()) {
        fg->sprite = data ? data->icon : nullptr;
        fg->color = m_WhiteColor;
    }
    m_State = GridElementState::FILLED;
}

// Unlike ClearData, this also takes the icon away at once, but it leaves the icon's colour and
// scale as they are.
void GridElement::Clear() {
    ForwardFill(nullptr);
    if (auto* bg = m_BackgroundRenderer.Get())
        bg->sprite = m_BackgroundSprite;
    if (auto* fg = m_ForegroundRenderer.Get())
        fg->sprite = nullptr;
    m_State = GridElementState::NORMAL;
    m_Data = nullptr;
    m_BrokenState = BrokenElementState::NONE;
}

void GridElement::ClearData() {
    ForwardFill(nullptr);
    m_State = GridElementState::NORMAL;
    m_Data = nullptr;
    m_BrokenState = BrokenElementState::NONE;
}

void GridElement::Break(const GridElementTypeData* data) {
    StartSequence(DoShowBreakingEffect(data));
}

engine::Sequence GridElement::DoShowBreakingEffect(const GridElementTypeData* data) {
    const engine::Prefab* effect = nullptr;
    if (!m_EffectPrefabArray.empty()) {
        // The first entry stands unless a later match replaces it, so null data or a colour
        // without an entry still gets an effect.
        effect = m_EffectPrefabArray.front().prefab;
        for (const EffectPrefabWithType& entry : m_EffectPrefabArray)
            if (data && entry.type == data->type) {
                effect = entry.prefab;
                break;
            }
    }
    engine::Ref<engine::GameObject> instance;
    if (effect) {
        instance = engine::ObjectPool::Spawn(*effect, transform().position(), &transform());
        if (instance) {
            instance->transform().localPosition = {0, 0, 0};
            // The cell's parent is the container the board built it in, where the lower board edge
            // is at -4, so the floor lies 0.6 below it.
            if (auto* burst = instance->GetComponent<engine::ParticleBurst>()) {
                // The shards land on a floor just below the board.
                if (auto* board = transform().parent())
                    burst->floorY = board->TransformPoint({0.0f, -4.6f, 0.0f}).y;
                burst->Play();
            }
        }
    }

    // Shown empty at once; the model holds it empty already.
    m_State = GridElementState::NORMAL;
    m_Data = nullptr;
    m_BrokenState = BrokenElementState::NONE;
    if (m_ForegroundTransform) {
        engine::Ref<GridElement> self(this);
        // The sprite has to stay until the shrink ends. ResetRender then removes it before putting
        // the scale back to 1, so the icon does not reappear.
        engine::Tweens::Scale(*m_ForegroundTransform, 0.0f, 0.3f).OnComplete([self] {
            if (self)
                self->ResetRender();
        });
    } else {
        ResetRender();
    }

    // Keeps the effect alive well past the 0.3 second shrink; the instance is tested again
    // afterwards because it may be gone by then.
    co_await engine::WaitSeconds(5.0);
    if (instance)
        engine::ObjectPool::Despawn(instance.Get());
}

void GridElement::HandleLose(const engine::SpritePtr& icon) {
    auto* fg = m_ForegroundRenderer.Get();
    if (!fg)
        return;
    // Copied before the icon layer is overwritten: the old picture moves to the background and the
    // grey fades in over it. As the grey stops at 0.6 to 0.8 opacity, some of the colour still
    // shows through.
    if (auto* bg = m_BackgroundRenderer.Get())
        bg->sprite = fg->sprite;
    fg->sprite = icon;
    fg->color = m_TransparentColor;
    // Both draws come from the effects stream, so their order and number are part of what a seed
    // replays.
    float alpha = engine::Random::Effects::Range(0.6f, 0.8f);
    float duration = engine::Random::Effects::Range(0.2f, 0.4f);
    engine::RenderTweens::Alpha(*fg, alpha, duration);
}

void GridElement::AnimateClean() {
    engine::Ref<GridElement> self(this);
    engine::Timeline timeline = engine::Tweens::NewTimeline();
    // Scales the whole cell, background included, where a break shrinks the icon alone.
    timeline.Append(engine::Tweens::Scale(transform(), 0.0f, 0.3f));
    timeline.AppendCallback([self] {
        if (!self)
            return;
        // Runs at zero size, so the change is not seen. The model is emptied here, 0.3 seconds
        // after the call, not when the wave reaches the cell.
        self->ClearData();
        self->ResetRender();
        self->SetBreakingOrder(-1);
    });
    timeline.Append(engine::Tweens::Scale(transform(), 1.0f, 0.3f));
}

} // namespace Orvo
