// Where a person touches: the game's picture size and, in its pixels (origin bottom left),
// the centre of each button that takes a touch now, of each tray slot's touch area and of
// each board cell. Tests that play the page or a window as a person does read it.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/UIDrawOrder.h"

namespace engine {
class World;
}

namespace Orvo::app {

// Calls visit(button, rect) for every button on the screen that a touch can press now, in
// drawing order (once per graphic of it), with its rectangle in screen pixels (origin bottom
// left). A button still sliding in from outside the screen is not there yet.
template <typename Visitor> void ForEachPressableButton(engine::World& world, Visitor&& visit) {
    engine::UIDrawOrder::ForEachGraphic(
        world, [&](engine::Graphic& g, const engine::Canvas& canvas) {
            if (!g.raycastTarget || !engine::CanvasGroup::AllowsPointer(g.gameObject()))
                return;
            for (const engine::Transform* t = &g.transform(); t; t = t->parent()) {
                auto* button = t->gameObject().GetComponent<engine::Button>();
                if (!button || !button->isActiveAndEnabled())
                    continue;
                const engine::RectTransform* rect = button->gameObject().rectTransform();
                if (!rect || !button->interactable)
                    return;
                const engine::Rect area = rect->CanvasRect();
                const engine::Vec2 low = canvas.CanvasToScreen({area.x, area.y});
                const engine::Vec2 high =
                    canvas.CanvasToScreen({area.x + area.width, area.y + area.height});
                const engine::Vec2 centre = (low + high) * 0.5f;
                if (centre.x >= 0 && centre.y >= 0 && centre.x < engine::Screen::width() &&
                    centre.y < engine::Screen::height())
                    visit(*button, engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y});
                return;
            }
        });
}

// {"screen": [w, h], "buttons": {NAME: [x, y]}, "traySlots": [[x, y], ...],
//  "cells": [x][y] -> [x, y]}.
nlohmann::json DescribeTouchPoints(engine::World& world);

} // namespace Orvo::app
