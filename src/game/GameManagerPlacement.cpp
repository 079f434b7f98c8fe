// Drag and placement: a dragged block previews its landing cells; a valid release has the
// model take the placement at once (fill, score, refill, lines, space check), and the
// placement sequence then shows it: the glide, the filled cells, the line points and the
// breaking waves, and the loss when no block fits.
#include <algorithm>
#include <array>
#include <span>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/RulesRandom.h"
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
        // In the tutorial the next step offers its own block at the end of the placement: no
        // random tray in between.
        const TutorialController* tutorial = m_Tutorial.Get();
        m_NextStepOffersBlock = m_CurrentTutorialData && tutorial && tutorial->pendingSteps() > 0;
        ApplyPlacement(index, !m_NextStepOffersBlock);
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
    if (m_PlacingBlock && index == m_PlacingSlot)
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
    std::array<bool, BlockSpawner::SLOT_COUNT> fits{};
    const bool any = rules::CheckAvailableSpaceForBlocks(board->model(), spawner->model(), &fits);
    // Every offered block is tinted, even after one that fits.
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i)
        if (Block* block = spawner->GetBlock(i)) {
            if (fits[static_cast<size_t>(i)])
                block->Active();
            else
                block->Deactive();
        }
    return any;
}

void GameManager::ApplyPlacement(int index, bool refill) {
    m_Placement = {};
    m_PlacingSlot = -1;
    Board* board = m_Board.Get();
    BlockSpawner* spawner = m_Spawner.Get();
    if (!board || !spawner)
        return;
    rules::CellList landing;
    for (const GridElement* cell : m_CheckingElements)
        landing.push_back(cell->coordinate());
    // Without a score controller the points go nowhere.
    rules::ScoreModel noScore;
    ScoreController* score = m_Score.Get();
    m_Placement =
        rules::PlaceBlock(board->model(), spawner->model(), score ? score->model() : noScore, index,
                          landing.span(), refill, RulesRandom::Get());
    if (m_Placement.placed)
        m_PlacingSlot = index;
}

engine::Sequence GameManager::DoPlaceBlock(int index) {
    // The step the model took; no other placement begins before this one has ended.
    const rules::PlacementStep& step = m_Placement;
    // The landing cells live in the frame: a block covers at most the whole board.
    std::array<GridElement*, 64> landing{};
    const size_t landingCount = std::min(m_CheckingElements.size(), landing.size());
    std::copy_n(m_CheckingElements.begin(), landingCount, landing.begin());
    const std::span<GridElement*> cells(landing.data(), landingCount);
    m_CheckingElements.clear();
    for (GridElement* cell : cells)
        cell->Unhighlight();
    PlayerInput* input = m_Input.Get();
    if (input)
        input->EnableTouch(false);
    const int32_t brokenLines = step.brokenLines;
    if (brokenLines == 0)
        SoundManager::Instance()->PlayPlacedBlock();
    else
        SoundManager::Instance()->PlayBreakMultipleBlocks(brokenLines);

    if (!step.placed || cells.empty()) {
        m_PlacingSlot = -1;
        m_PlacingBlock = false;
        co_return;
    }
    // The block glides onto its cells; a slot shown without a block (a kind without a
    // template) shows its cells filled all the same.
    Block* block = m_Spawner ? m_Spawner->GetBlock(index) : nullptr;
    engine::Ref<Block> placed(block);
    const GridElementTypeData* typeData =
        block ? block->typeData()
              : (m_GridElementTypeConfigures ? m_GridElementTypeConfigures->GetDataByType(step.type)
                                             : nullptr);
    ScoreController* score = m_Score.Get();
    if (score)
        score->ShowScore(step.elementPoints);

    const engine::Vec3 target =
        block && !block->elements().empty()
            ? block->transform().position() +
                  (cells.front()->transform().position() - block->elements().front()->position())
            : cells.front()->transform().position();
    // Each step's callback sets a done flag held in this frame; a callback that outlives the
    // sequence finds its flag released and does nothing.
    auto setter = [](const engine::HeldDoneFlag& done) { return [f = done.flag()] { f.Set(); }; };
    if (placed) {
        const engine::HeldDoneFlag moved;
        placed->PlaceBlock(target, setter(moved));
        while (!moved.IsSet() && placed)
            co_await engine::NextFrame{};
    }
    if (brokenLines == 0 && placed) {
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
        cell->ShowFilled(typeData);
    // In the tutorial no touch until the next step's block is there.
    const bool tutorialStep = m_CurrentTutorialData != nullptr;
    const bool nextStepOffersBlock = m_NextStepOffersBlock;
    if ((input = m_Input.Get()) && !tutorialStep)
        input->EnableTouch(true);
    // The placed block leaves its slot; the three new blocks of an emptied tray appear.
    if (m_Spawner)
        m_Spawner->ShowTray();
    m_PlacingSlot = -1;

    if (brokenLines == 0) {
        co_await engine::WaitSeconds(0.1);
    } else {
        const GridElementType type = typeData ? typeData->type : GridElementType::Gray;
        if ((score = m_Score.Get())) {
            score->ShowScoreText(brokenLines, target, type);
            // Praise for two lines or more: a player enjoys seeing a big combo named.
            score->AddHighlightText(brokenLines);
        }
        if (brokenLines > 1)
            SoundManager::Instance()->PlayVoice();
        // Waves: cells of one order break together, each new order 0.095 s after the last.
        int32_t currentOrder = 0;
        for (size_t i = 0; i < step.breaking.size(); ++i) {
            if (step.breakingOrders[i] != currentOrder) {
                currentOrder = step.breakingOrders[i];
                co_await engine::WaitSeconds(0.095);
            }
            const GridCoordinate c = step.breaking[i];
            if (Board* b = m_Board.Get())
                if (GridElement* cell = b->GetElement(c.x, c.y))
                    cell->Break(typeData);
        }
        co_await engine::WaitSeconds(0.3);
        co_await engine::WaitSeconds(0.1);
    }

    m_WillBreakElements.clear();
    m_BrokenLines = 0;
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
