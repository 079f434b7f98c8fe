// The 8 × 8 board as shown: builds its cells, maps world points to cells, previews the lines
// a drop would complete, and runs the grey-out and clearing-wave effects. What fills the
// cells, the colour counts, the fit test, the line pass and the saved board are the board
// model's (rules/BoardModel), which the board owns and forwards to.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/GridElement.h"
#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/seq/Sequence.h"
#include "rules/BoardModel.h"

namespace engine {
class GameObject;
struct Prefab;
} // namespace engine

namespace Orvo {

class Board : public BaseBehaviour {
public:
    static constexpr int GRID_SIZE = 8;
    static constexpr float BLOCK_SIZE = 1.0f;

    using Callback = std::function<void()>;

    // Set by the designer.
    engine::Ref<engine::GameObject> m_Container;
    const engine::Prefab* m_GridElementPrefab = nullptr;
    // The colour records: the saved board's colours and the grey of a lost game.
    const GridElementTypeConfigures* m_GridElementTypeConfigures = nullptr;

    void Awake() override;

    void Configure(Callback onComplete);
    engine::Sequence DoConfigure(Callback onComplete);
    bool configured() const { return m_Configured; }

    GridElement* GetElement(int x, int y) const;
    GridElement* GetElementByWorldPosition(engine::Vec3 worldPosition) const;
    engine::Vec2 GetLocalPositionByGridIndex(int x, int y) const;
    const std::map<GridElementType, int32_t>& typeCountDictionary() const {
        return m_Model.typeCountDictionary();
    }
    std::map<GridElementType, int32_t>& typeCountDictionary() {
        return m_Model.typeCountDictionary();
    }
    // The board model: its cells, counts and breaking orders.
    rules::BoardModel& model() { return m_Model; }
    const rules::BoardModel& model() const { return m_Model; }
    void ConfigureTypeCountCollection();
    void ResetAllElements();
    void UnhighlightAllElements();
    void ResetBreakingOrderForAllElements();

    // Fit test and line breaking.
    // Any block answers through its element offsets (`relativeGridCoordinates()`), which keeps
    // the board below the blocks that it tests.
    template <typename BlockT> bool CheckIfAvailableForBlock(const BlockT& block) const {
        return CheckIfAvailableForOffsets(block.relativeGridCoordinates());
    }
    bool CheckIfAvailableForOffsets(const std::vector<GridCoordinate>& offsets) const {
        return m_Model.CheckIfAvailableForOffsets(offsets);
    }
    // The cells that would break if a block of `data` landed on `checkingElements`, each
    // once, shown in the block's colour; the list belongs to the board and is valid until the
    // next call.
    const std::vector<GridElement*>&
    HandleBreakingElements(const std::vector<GridElement*>& checkingElements,
                           const GridElementTypeData* data, int32_t& brokenLineCount);

    // Saved board: the model's.
    std::string GetBoardData() const { return m_Model.GetBoardData(); }
    void SaveBoardData() const;
    void LoadBoardData();
    void LoadBoardDataByJsonNode(const nlohmann::json& rootNode);

    // Effects.
    void HandleLose(Callback onComplete);
    engine::Sequence DoHandleLose(Callback onComplete);
    void Replay(Callback onComplete);
    engine::Sequence DoReplay(Callback onComplete);

protected:
    void ReleaseFields() override;

private:
    std::array<std::array<GridElement*, GRID_SIZE>, GRID_SIZE> m_Grid{}; // [x][y]
    engine::Rect m_BoardBound{-4, -4, 8, 8};
    rules::BoardModel m_Model;
    // The line pass's landing cells and result, kept so that a drag allocates nothing.
    rules::CellList m_Landing;
    rules::CellList m_Breaking;
    std::vector<GridElement*> m_BrokenResult;
    bool m_Configured = false;
};

} // namespace Orvo
