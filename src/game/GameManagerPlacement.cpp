// Drag and placement: a dragged block previews its landing cells, a valid release places it,
// fills the cells, scores, breaks full lines in waves and checks whether any block still fits.
#include <algorithm>
#include <array>
#include <span>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "platform/core/GameObject.h"
#include "platform/seq/SeqWaits.h"
#include "score/ScoreController.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialData.h"

namespace Orvo {

void GameManager::SelectBlock(int index, engine::Vec3 worldPos) {
    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    m_DraggedIndex = block ? index : -1;
    m_DraggedMoved = false;
    if (!block)
        return;
    SoundManager::Instance()->PlayChooseBlock();
    block->HandleSelected(worldPos);
    // Judged afresh at the end of this frame, wherever the block then is.
    m_EvaluatedWhilePlacing = !m_PlacingBlock;
    if (m_CurrentTutorialData)
        if (TutorialController* t = m_Tutorial.Get())
            t->HideAnimation();
}

void GameManager::MoveBlock(int index, engine::Vec3 worldPos) {
    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    if (!block)
        return;
    if (index == m_DraggedIndex)
        m_DraggedMoved = true;
    HandleMovingBlock(*block, worldPos);
}

void GameManager::HandleMovingBlock(Block& block, engine::Vec3 worldPos) {
    // The block glides towards the finger in its late update; the drop is judged once it
    // has moved (DropPreview), so a move only sets where it heads.
    block.HandleMoving(worldPos);
}

void GameManager::DropPreview::OnFrameEnd() {
    GameManager& gm = *owner;
    // A block is judged only once the finger has moved it: the lift of a press alone takes
    // it over the board's lower rows, where a tap would otherwise drop it.
    if (gm.m_DraggedIndex < 0 || !gm.m_DraggedMoved || !gm.m_Spawner)
        return;
    Block* block = gm.m_Spawner->GetBlock(gm.m_DraggedIndex);
    if (!block || block->elements().empty()) {
        gm.m_DraggedIndex = -1;
        return;
    }
    // Judged again only when the block was drawn elsewhere or at another size, or a
    // placement began or ended (which changes the board under it).
    const engine::Vec3 at = block->elements().front()->position();
    const engine::Vec3 scale = block->elements().front()->lossyScale();
    if (at == gm.m_EvaluatedAt && scale == gm.m_EvaluatedScale &&
        gm.m_PlacingBlock == gm.m_EvaluatedWhilePlacing)
        return;
    gm.m_EvaluatedAt = at;
    gm.m_EvaluatedScale = scale;
    gm.m_EvaluatedWhilePlacing = gm.m_PlacingBlock;
    gm.EvaluateDrop(*block);
}

void GameManager::EvaluateDrop(Block& block) {
    if (m_PlacingBlock)
        return;
    Board* board = m_Board.Get();
    if (!board)
        return;
    board->UnhighlightAllElements();
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    m_BrokenLines = 0;
    m_CanPlaceBlock = false;

    for (engine::Transform* element : block.elements()) {
        GridElement* cell = board->GetElementByWorldPosition(element->position());
        if (!cell || cell->typeData())
            continue;
        bool duplicate = std::any_of(
            m_CheckingElements.begin(), m_CheckingElements.end(),
            [cell](const GridElement* c) { return c->coordinate().Compare(cell->coordinate()); });
        if (!duplicate)
            m_CheckingElements.push_back(cell);
    }
    if (m_CheckingElements.size() < block.elements().size())
        return;
    HighlightCheckingElements(block.typeData());

    if (m_CurrentTutorialData) {
        const auto& targets = m_CurrentTutorialData->targetPositions;
        bool onTargets = m_CheckingElements.size() == targets.size() &&
                         std::all_of(m_CheckingElements.begin(), m_CheckingElements.end(),
                                     [&targets](const GridElement* c) {
                                         return std::any_of(targets.begin(), targets.end(),
                                                            [c](const GridCoordinate& t) {
                                                                return t.Compare(c->coordinate());
                                                            });
                                     });
        if (!onTargets)
            return;
    }

    const std::vector<GridElement*>& breaking =
        board->HandleBreakingElements(m_CheckingElements, block.typeData(), m_BrokenLines);
    m_WillBreakElements.insert(m_WillBreakElements.end(), breaking.begin(), breaking.end());
    m_CanPlaceBlock = true;
}

void GameManager::UnselectBlock(int index, engine::Vec3 /*worldPos*/, bool hasCanceled) {
    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    // A release with no move since the press (a tap) places nothing: the block goes home.
    const bool held = index == m_DraggedIndex && m_DraggedMoved;
    m_DraggedIndex = -1;
    m_DraggedMoved = false;
    if (!block)
        return;
    block->HandleRelease();
    // The drop is judged where the player sees the block as the finger lifts: where it was
    // drawn, not where the finger's last move would have taken it.
    if (held && !hasCanceled)
        EvaluateDrop(*block);
    if (held && m_CanPlaceBlock && !m_PlacingBlock && !hasCanceled && !m_CheckingElements.empty()) {
        m_CanPlaceBlock = false;
        m_PlacingBlock = true;
        ++m_PlacedBlockCount;
        StartSequence(DoPlaceBlock(index));
        if (m_CurrentTutorialData)
            if (TutorialController* t = m_Tutorial.Get())
                t->Hide();
        return;
    }
    SoundManager::Instance()->PlayPlacedFailed();
    ClearDragPreview();
    block->MoveBack();
    if (m_CurrentTutorialData)
        if (TutorialController* t = m_Tutorial.Get())
            t->ShowAnimation(m_Spawner->GetTutorialBlockWorldPosition());
}

void GameManager::ClearDragPreview() {
    UnhighlightCheckingElements();
    m_CheckingElements.clear();
    m_CanPlaceBlock = false;
    // While a placement runs, the will-break list and the highlighted line cells are its
    // own, shown until its waves break them.
    if (!m_PlacingBlock) {
        for (GridElement* cell : m_WillBreakElements)
            cell->Unhighlight();
        m_WillBreakElements.clear();
        m_BrokenLines = 0;
    }
}

void GameManager::HighlightCheckingElements(const GridElementTypeData* typeData) {
    for (GridElement* cell : m_CheckingElements)
        cell->Highlight(typeData);
}

void GameManager::UnhighlightCheckingElements() {
    for (GridElement* cell : m_CheckingElements)
        cell->Unhighlight();
}

void GameManager::MoveBackBlock(int index) {
    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    if (!block)
        return;
    // The block of a running placement belongs to it: sent home, it would never reach its
    // cells, the placement would never end and every later drop would be refused.
    if (m_PlacingBlock && m_Pending.active && !m_Pending.despawned && index == m_Pending.slot)
        return;
    if (index == m_DraggedIndex)
        m_DraggedIndex = -1;
    ClearDragPreview();
    block->MoveBack();
}

void GameManager::MoveBackAllBlocks() {
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i)
        MoveBackBlock(i);
}

bool GameManager::CheckAvailableSpaceForBlocks() {
    Board* board = m_Board.Get();
    BlockSpawner* spawner = m_Spawner.Get();
    if (!board || !spawner)
        return false;
    bool any = false;
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i) {
        Block* block = spawner->GetBlock(i);
        if (!block)
            continue;
        if (board->CheckIfAvailableForBlock(*block)) {
            block->Active();
            any = true;
        } else {
            block->Deactive();
        }
    }
    return any;
}

engine::Sequence GameManager::DoPlaceBlock(int index) {
    // The landing cells live in the frame: a block covers at most the whole board.
    std::array<GridElement*, 64> landing{};
    const size_t landingCount = std::min(m_CheckingElements.size(), landing.size());
    std::copy_n(m_CheckingElements.begin(), landingCount, landing.begin());
    const std::span<GridElement*> cells(landing.data(), landingCount);
    // The line count is the placement's own: sending the other blocks home (on a focus
    // return, say) resets the drag's count while the waves still have to score.
    const int32_t brokenLines = m_BrokenLines;
    m_CheckingElements.clear();
    for (GridElement* cell : cells)
        cell->Unhighlight();
    PlayerInput* input = m_Input.Get();
    if (input)
        input->EnableTouch(false);
    if (m_WillBreakElements.empty())
        SoundManager::Instance()->PlayPlacedBlock();
    else
        SoundManager::Instance()->PlayBreakMultipleBlocks(brokenLines);

    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    if (!block || cells.empty()) {
        m_PlacingBlock = false;
        co_return;
    }
    engine::Ref<Block> placed(block);
    const GridElementTypeData* typeData = block->typeData();
    const int32_t elementPoints = static_cast<int32_t>(block->elements().size());
    const int32_t linePoints =
        m_WillBreakElements.empty() ? 0 : ScoreController::GetScoreByBrokenRowColCount(brokenLines);
    m_Pending.active = true;
    m_Pending.slot = index;
    m_Pending.despawned = false;
    m_Pending.type = typeData ? typeData->type : GridElementType::Gray;
    m_Pending.landing.clear();
    for (GridElement* cell : cells)
        m_Pending.landing.push_back(cell->coordinate());
    m_Pending.breaking.clear();
    for (GridElement* cell : m_WillBreakElements)
        m_Pending.breaking.push_back(cell->coordinate());
    ScoreController* score = m_Score.Get();
    if (score) {
        score->AddScore(elementPoints);
        score->SetPendingPoints(linePoints);
    }

    engine::Vec3 target = block->transform().position() + (cells.front()->transform().position() -
                                                           block->elements().front()->position());
    // Each step's callback sets a done flag held in this frame; a callback that outlives the
    // sequence finds its flag released and does nothing.
    auto setter = [](const engine::HeldDoneFlag& done) { return [f = done.flag()] { f.Set(); }; };
    {
        const engine::HeldDoneFlag moved;
        block->PlaceBlock(target, setter(moved));
        while (!moved.IsSet() && placed)
            co_await engine::NextFrame{};
    }
    if (m_WillBreakElements.empty() && placed) {
        const engine::HeldDoneFlag squashed;
        placed->ScaleWithChildren(1.0f, 0.7f, 0.1f, setter(squashed));
        while (!squashed.IsSet())
            co_await engine::NextFrame{};
    }
    if (placed) {
        const engine::HeldDoneFlag restored;
        placed->ScaleWithChildren(1.0f, 1.0f, 0.1f, setter(restored));
        while (!restored.IsSet())
            co_await engine::NextFrame{};
    }

    for (GridElement* cell : cells)
        cell->FillWithData(typeData);
    // In the tutorial the next step offers its own block at the end of the placement: no
    // random tray in between, and no touch until that block is there.
    const bool tutorialStep = m_CurrentTutorialData != nullptr;
    const TutorialController* tutorial = m_Tutorial.Get();
    const bool nextStepOffersBlock = tutorialStep && tutorial && tutorial->pendingSteps() > 0;
    if ((input = m_Input.Get()) && !tutorialStep)
        input->EnableTouch(true);
    if (m_Spawner)
        m_Spawner->DespawnBlock(index, !nextStepOffersBlock);
    m_Pending.despawned = true;

    if (m_WillBreakElements.empty()) {
        co_await engine::WaitSeconds(0.1);
    } else {
        if ((score = m_Score.Get())) {
            score->AddScoreText(brokenLines, target,
                                typeData ? typeData->type : GridElementType::Gray);
            score->SetPendingPoints(0);
            // Praise for two lines or more: a player enjoys seeing a big combo named.
            score->AddHighlightText(brokenLines);
        }
        if (brokenLines > 1)
            SoundManager::Instance()->PlayVoice();
        // A stable insertion sort: at most a board of cells, and unlike std::stable_sort it
        // needs no scratch buffer from the heap.
        for (size_t i = 1; i < m_WillBreakElements.size(); ++i) {
            GridElement* cell = m_WillBreakElements[i];
            size_t j = i;
            for (; j > 0 && m_WillBreakElements[j - 1]->breakingOrder > cell->breakingOrder; --j)
                m_WillBreakElements[j] = m_WillBreakElements[j - 1];
            m_WillBreakElements[j] = cell;
        }
        int32_t currentOrder = 0;
        // Waves: cells of one order break together, each new order 0.095 s after the last.
        for (size_t i = 0; i < m_WillBreakElements.size(); ++i) {
            GridElement* cell = m_WillBreakElements[i];
            if (cell->breakingOrder != currentOrder) {
                currentOrder = cell->breakingOrder;
                co_await engine::WaitSeconds(0.095);
            }
            cell->Break(typeData);
        }
        co_await engine::WaitSeconds(0.3);
        co_await engine::WaitSeconds(0.1);
    }

    m_WillBreakElements.clear();
    m_BrokenLines = 0;
    m_Pending.active = false;
    if (Board* b = m_Board.Get())
        b->ResetBreakingOrderForAllElements();
    // An empty tray waiting for the next tutorial step is not a lost game.
    if (nextStepOffersBlock || CheckAvailableSpaceForBlocks()) {
        m_PlacingBlock = false;
    } else {
        Lose();
        if ((input = m_Input.Get())) {
            input->EnableEventSystem(true);
            input->EnableTouch(false);
        }
    }
    HandleTutorial();
    if (nextStepOffersBlock)
        CheckAvailableSpaceForBlocks();
    if (tutorialStep && m_State == GameState::Playing && !m_BoardHidden)
        if ((input = m_Input.Get()))
            input->EnableTouch(true);
}

} // namespace Orvo
