/*
 * Reflects a finished UI tree left to right in place, walking from the given root down through its
 * children. Applying it twice restores the first layout, so it has to run exactly once on a tree,
 * after the last object has been added under the root.
 */
#include "scenes/MirrorLayout.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "screenmgr/CanvasResize.h"
#include "screenmgr/SafeAreaRect.h"
#include "screens/GUIMovementItem.h"

namespace Orvo::app {
namespace {

// Objects whose subtree keeps its places: pictures of the board and what frames it.
constexpr std::string_view KEPT[] = {"TutorialLayer", "Hero"};

// Centred anchors fall through to the default and stay as they are.
engine::TextAnchor Mirrored(engine::TextAnchor a) {
    using engine::TextAnchor;
    switch (a) {
    case TextAnchor::UpperLeft:
        return TextAnchor::UpperRight;
    case TextAnchor::UpperRight:
        return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft:
        return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight:
        return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft:
        return TextAnchor::LowerRight;
    case TextAnchor::LowerRight:
        return TextAnchor::LowerLeft;
    default:
        return a;
    }
}

void Mirror(engine::Transform& t) {
    engine::GameObject& go = t.gameObject();
    for (std::string_view kept : KEPT)
        if (go.name() == kept)
            return;
    // A rectangle the screen drives is laid anew by it; its children are the layout's.
    const bool driven =
        go.GetComponent<ScreenMgr::CanvasResize>() || go.GetComponent<ScreenMgr::SafeAreaRect>();
    if (t.IsRect() && !driven) {
        auto& rt = static_cast<engine::RectTransform&>(t);
        // The old left anchor is kept because the next line overwrites it before the right one is
        // computed. Anchors 0 to 0.25 become 0.75 to 1, a pivot of 0 becomes 1 and an offset of 40
        // becomes -40.
        const float minX = rt.anchorMin.x;
        rt.anchorMin.x = 1.0f - rt.anchorMax.x;
        rt.anchorMax.x = 1.0f - minX;
        rt.pivot.x = 1.0f - rt.pivot.x;
        rt.anchoredPosition.x = -rt.anchoredPosition.x;
    }
    if (auto* text = go.GetComponent<engine::ui::Text>())
        text->alignment = Mirrored(text->alignment);
    if (auto* image = go.GetComponent<engine::ui::Image>())
        image->fillFromRight = !image->fillFromRight;
    // The item stores its own two positions apart from the rectangle, so they are negated too;
    // otherwise they would still name places of the unmirrored layout.
    if (auto* item = go.GetComponent<GUIMovementItem>()) {
        item->m_OriginalAnchorPosition.x = -item->m_OriginalAnchorPosition.x;
        item->m_TargetAnchorPosition.x = -item->m_TargetAnchorPosition.x;
    }
    for (engine::Transform* child : t.children())
        Mirror(*child);
}

} // namespace

void MirrorForRightToLeft(engine::Transform& root) {
    Mirror(root);
}

} // namespace Orvo::app
