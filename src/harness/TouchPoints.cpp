/*
 * Works out where on the screen a test should press and returns the points as JSON. Buttons are
 * found by walking the drawn UI graphics up to the button that owns them and are placed through
 * their canvas, while tray slots and board cells are world positions put through the main camera.
 * Buttons are reported with or without a game; the "traySlots" and "cells" keys appear only once a
 * GameManager exists.
 */
#include "harness/TouchPoints.h"

#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/UIDrawOrder.h"

namespace Orvo::app {
namespace {

// With no main camera, the world x and y are passed on unconverted.
engine::Vec2 ScreenPoint(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

nlohmann::json PointJson(engine::Vec2 p) {
    return nlohmann::json::array({p.x, p.y});
}

// The centre of every button on the screen that a touch can press now, by object name, in
// screen pixels.
nlohmann::json DescribeButtons(engine::World& world) {
    // Keyed by name, so of two buttons sharing a name the one visited last stays. A button with
    // several graphics just writes the same point again.
    nlohmann::json buttons = nlohmann::json::object();
    engine::UIDrawOrder::ForEachGraphic(
        world, [&](engine::Graphic& g, const engine::Canvas& canvas) {
            // Returning here skips this graphic only; the walk goes on to the next.
            if (!g.raycastTarget || !engine::CanvasGroup::AllowsPointer(g.gameObject()))
                return;
            // A label or icon counts for the button above it. A disabled button is passed over and
            // the climb continues to its parents.
            for (const engine::Transform* t = &g.transform(); t; t = t->parent()) {
                auto* button = t->gameObject().GetComponent<engine::Button>();
                if (!button || !button->isActiveAndEnabled())
                    continue;
                const engine::RectTransform* rect = button->gameObject().rectTransform();
                // The nearest enabled button decides: if it isn't interactable, the climb ends
                // here and an outer button is not tried.
                if (!rect || !button->interactable)
                    return;
                // A button still sliding in from outside the screen is not there yet.
                const engine::Vec2 centre = canvas.CanvasToScreen(rect->CanvasRect().Center());
                // The far edges are outside: on a screen 1080 wide, a centre at x 1080 is dropped
                // and one at 1079 is kept.
                if (centre.x >= 0 && centre.y >= 0 && centre.x < engine::Screen::width() &&
                    centre.y < engine::Screen::height())
                    buttons[button->gameObject().name()] = PointJson(centre);
                return;
            }
        });
    return buttons;
}

} // namespace

nlohmann::json DescribeTouchPoints(engine::World& world) {
    nlohmann::json points = {{"screen", {engine::Screen::width(), engine::Screen::height()}},
                             {"buttons", DescribeButtons(world)}};
    if (!GameManager::s_InstanceExists())
        return points;
    GameManager* gm = GameManager::Instance();
    nlohmann::json slots = nlohmann::json::array();
    if (BlockSpawner* spawner = gm->spawner())
        for (const engine::Ref<engine::GameObject>& ref : spawner->m_SpawningPositions) {
            engine::GameObject* area = ref.Get();
            if (!area) {
                // Null keeps the later slots at their own index.
                slots.push_back(nullptr);
                continue;
            }
            auto* collider = area->GetComponent<engine::BoxCollider2D>();
            // The collider's centre is where a press is aimed, which can differ from the object's
            // position; that position is used only when there is no collider.
            slots.push_back(
                PointJson(ScreenPoint(collider ? engine::Vec3(collider->bounds().Center())
                                               : area->transform().position())));
        }
    points["traySlots"] = std::move(slots);
    nlohmann::json cells = nlohmann::json::array();
    if (Board* board = gm->board())
        for (int x = 0; x < Board::GRID_SIZE; ++x) {
            // The outer index is x, so a cell is read as cells[x][y]. A missing cell becomes null
            // and the rest keep their places.
            nlohmann::json column = nlohmann::json::array();
            for (int y = 0; y < Board::GRID_SIZE; ++y) {
                GridElement* cell = board->GetElement(x, y);
                column.push_back(cell ? PointJson(ScreenPoint(cell->transform().position()))
                                      : nlohmann::json());
            }
            cells.push_back(std::move(column));
        }
    points["cells"] = std::move(cells);
    return points;
}

} // namespace Orvo::app
