#include "tutorial/TutorialLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/GameSprites.h"
#include "content/SpriteLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/WorldLayer.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSpotlight.h"

namespace Orvo::app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::SpritePtr;
using engine::Vec2;

// A deep night blue rather than black, so the dimmed board keeps the game's palette.
const Color DIM = Color::FromHex(0x070918).WithAlpha(0.7f);
const Color FRAME = Color::FromHex(0xFFD54A);
const Color SPOT_RING = Color{1.0f, 1.0f, 1.0f, 0.2f};

// Canvas units: the gap between the target cells and the frame's edge, the rounding of the
// frame, the width of its stroke and the reach of its glow.
constexpr float FRAME_PAD = 10.0f;
constexpr float CORNER_RADIUS = 22.0f;
constexpr float STROKE = 8.0f;
constexpr float GLOW = 26.0f;
constexpr float HAND_SIZE = 150.0f;
// World items of this sorting order and above (a lifted block, floating texts, break shards)
// stay above the dim; the board and the tray under it.
constexpr int WORLD_ABOVE_DIM_FROM = 30;
// Sliced sprites map one image pixel to one canvas unit at this density.
constexpr float UI_PPU = engine::SpriteLibrary::UI_PIXELS_PER_UNIT;

// Signed distance from p to a rounded box: negative inside.
float RoundBoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    float qx = std::fabs(p.x - centre.x) - (half.x - radius);
    float qy = std::fabs(p.y - centre.y) - (half.y - radius);
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A white square picture whose alpha is alphaAt(distance to a rounded box lying `inset`
// pixels inside its edges), 9-sliced so the rounding keeps its size on any rectangle.
template <typename AlphaAt>
SpritePtr PaintSliced(const char* name, int size, float inset, AlphaAt alphaAt) {
    auto image = std::make_shared<engine::Image>(size, size);
    const float s = static_cast<float>(size);
    const Vec2 centre{s * 0.5f, s * 0.5f};
    const Vec2 half{s * 0.5f - inset, s * 0.5f - inset};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float a = engine::Clamp01(alphaAt(RoundBoxDistance(p, centre, half, CORNER_RADIUS)));
            image->SetColor(x, y, Color{1.0f, 1.0f, 1.0f, a});
        }
    const float border = inset + CORNER_RADIUS + 4.0f;
    return std::make_shared<engine::Sprite>(name, std::move(image), UI_PPU, Vec2{0.5f, 0.5f},
                                            engine::SpriteBorder{border, border, border, border});
}

struct Sprites {
    // Opaque outside the rounded box: squares off a rectangular hole's corners.
    SpritePtr corners = PaintSliced("tutorial_corners", 64, 0.0f, [](float d) { return d + 0.5f; });
    SpritePtr ring = PaintSliced("tutorial_ring", 64, 0.0f, [](float d) {
        return engine::Clamp01(0.5f - d) * engine::Clamp01(d + STROKE + 0.5f);
    });
    SpritePtr glow = PaintSliced("tutorial_glow", 112, GLOW, [](float d) {
        float fall = engine::Clamp01(1.0f - d / GLOW);
        return engine::Clamp01(d + 0.5f) * fall * fall * 0.8f;
    });

    static const Sprites& Get() {
        static const Sprites sprites;
        return sprites;
    }
};

GameObject* Child(engine::World& world, const std::string& name, engine::Transform& parent) {
    return world.CreateUIObject(name, &parent);
}

// Stretched over its parent, reaching `outset` canvas units past it on every side.
void StretchOut(GameObject* go, float outset) {
    engine::RectTransform& rt = *go->rectTransform();
    rt.Stretch();
    rt.sizeDelta = {2.0f * outset, 2.0f * outset};
}

engine::ui::Image* AddImage(GameObject* go, SpritePtr sprite, Color color, bool catchesPointer) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->sprite = std::move(sprite);
    image->type = image->sprite && !image->sprite->border().IsZero()
                      ? engine::ui::Image::Type::Sliced
                      : engine::ui::Image::Type::Simple;
    image->color = color;
    image->raycastTarget = catchesPointer;
    return image;
}

} // namespace

void BuildTutorialLayer(engine::World& world, engine::Transform& canvas,
                        Orvo::TutorialController& controller) {
    const Sprites& sprites = Sprites::Get();

    GameObject* root = Child(world, "TutorialLayer", canvas);
    root->rectTransform()->Stretch();

    // The overlay: dimming pieces around the holes, the lit spot, the frame. Its pieces catch
    // the pointer, so the menus under it cannot be pressed while a step is shown.
    GameObject* layout = Child(world, "Layout", root->transform());
    layout->rectTransform()->Stretch();
    auto* group = layout->AddComponent<engine::CanvasGroup>();
    auto* spotlight = layout->AddComponent<Orvo::TutorialSpotlight>();
    for (int i = 0; i < Orvo::TutorialSpotlight::MAX_PIECES; ++i) {
        GameObject* piece = Child(world, "Dim " + std::to_string(i + 1), layout->transform());
        piece->rectTransform()->sizeDelta = {0.0f, 0.0f};
        AddImage(piece, nullptr, DIM, true);
        spotlight->m_Pieces[static_cast<size_t>(i)] = piece;
    }

    GameObject* spot = Child(world, "BlockSpot", layout->transform());
    AddImage(spot, sprites.corners, DIM, false);
    GameObject* spotRing = Child(world, "Ring", spot->transform());
    StretchOut(spotRing, 0.0f);
    AddImage(spotRing, sprites.ring, SPOT_RING, false);

    GameObject* frame = Child(world, "Highlight", layout->transform());
    GameObject* hole = Child(world, "Hole", frame->transform());
    StretchOut(hole, FRAME_PAD);
    AddImage(hole, sprites.corners, DIM, false);
    GameObject* glowObject = Child(world, "Glow", frame->transform());
    StretchOut(glowObject, FRAME_PAD + GLOW);
    auto* glow = AddImage(glowObject, sprites.glow, FRAME, false);
    GameObject* ring = Child(world, "Ring", frame->transform());
    StretchOut(ring, FRAME_PAD);
    AddImage(ring, sprites.ring, FRAME, false);
    spotlight->m_Holes = {hole, spot};

    // The piece under the finger, the rising score and the praise of the step just played
    // are drawn here, above the dim and the frame, and under the hand.
    Child(world, "WorldAbove", layout->transform())
        ->AddComponent<engine::ui::WorldLayer>()
        ->fromSortingOrder = WORLD_ABOVE_DIM_FROM;

    // The hand is drawn over the overlay; its rectangle's pivot is the fingertip.
    GameObject* hand = Child(world, "Hand", root->transform());
    SpritePtr handSprite = GameSprites::Get().Get("hand");
    engine::RectTransform& handRect = *hand->rectTransform();
    handRect.sizeDelta = {HAND_SIZE, HAND_SIZE};
    if (handSprite)
        handRect.pivot = handSprite->pivot();
    AddImage(hand, handSprite, Color::White(), false);

    controller.m_TutorialLayout = layout;
    controller.m_HighlightRectTrans = frame;
    controller.m_HandRectTrans = hand;
    controller.m_BlockSpotRectTrans = spot;
    controller.m_HighlightGlow = glow;
    controller.m_LayoutGroup = group;
    layout->SetActive(false);
    hand->SetActive(false);
}

} // namespace Orvo::app
