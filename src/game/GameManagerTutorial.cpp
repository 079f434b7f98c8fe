// The tutorial's steps in play: each step fills its cells, offers its block, and shows the
// highlight over its target cells and the hand over the tray.
#include <algorithm>

#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialData.h"

namespace Orvo {

void GameManager::HandleTutorial() {
    if (PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0) == 1)
        return;
    TutorialController* tutorial = m_Tutorial.Get();
    m_CurrentTutorialData = tutorial ? tutorial->GetTutorial() : nullptr;
    if (!m_CurrentTutorialData) {
        if (tutorial)
            tutorial->Hide();
        PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
        PrefsUtils::Save();
        return;
    }
    Board* board = m_Board.Get();
    BlockSpawner* spawner = m_Spawner.Get();
    if (board)
        board->LoadBoardDataByJsonNode(m_CurrentTutorialData->boardData);
    if (spawner) {
        spawner->LoadBlocksByJsonNode(m_CurrentTutorialData->blockData);
        spawner->ShowBlocks();
    }
    m_CheckingElements.clear();
    m_WillBreakElements.clear();

    engine::Rect rect = GetTutorialTargetUnitRect();
    engine::Vec3 world = board ? board->transform().TransformPoint({rect.x, rect.y, 0.0f})
                               : engine::Vec3{rect.x, rect.y, 0.0f};
    tutorial->Show(world.xy(), UnitToPixel(rect.width), UnitToPixel(rect.height));
    if (spawner)
        tutorial->ShowAnimation(spawner->GetTutorialBlockWorldPosition());
}

engine::Rect GameManager::GetTutorialTargetUnitRect() const {
    if (!m_CurrentTutorialData || m_CurrentTutorialData->targetPositions.empty())
        return {};
    Board* board = m_Board.Get();
    auto local = [board](const GridCoordinate& c) {
        if (board)
            if (GridElement* cell = board->GetElement(c.x, c.y))
                return cell->transform().localPosition.xy();
        return engine::Vec2{c.x - 3.5f, c.y - 3.5f};
    };
    const auto& targets = m_CurrentTutorialData->targetPositions;
    engine::Vec2 p = local(targets.front());
    engine::Vec2 min = p - engine::Vec2{0.5f, 0.5f};
    engine::Vec2 max = p + engine::Vec2{0.5f, 0.5f};
    for (const GridCoordinate& t : targets) {
        engine::Vec2 q = local(t);
        max.x = std::max(max.x, q.x + 0.5f);
        max.y = std::max(max.y, q.y + 0.5f);
        min.x = std::min(min.x, q.x - 0.5f);
        min.y = std::min(min.y, q.y - 0.5f);
    }
    // The position holds the centre, as the tutorial frame expects.
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, max.x - min.x, max.y - min.y};
}

float GameManager::UnitToPixel(float unit) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || camera->orthographicSize <= 0.0f)
        return unit;
    // World units to canvas units. On phones the canvas is 1080 wide and this equals
    // (1080 / aspect) * 0.5 * unit / size; a canvas matched by height (tablets) is not 1080
    // wide, and the frame must still cover its cells there.
    if (const engine::Canvas* canvas = engine::Canvas::Main();
        canvas && canvas->scaleFactor() > 0.0f)
        return camera->PixelsPerUnit(canvas->screenSize().y) / canvas->scaleFactor() * unit;
    return (1080.0f / camera->aspect()) * 0.5f * unit / camera->orthographicSize;
}

} // namespace Orvo
