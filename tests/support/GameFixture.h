// Two fixtures for the play tests. GameFixture: a board and a tray without the rest of the
// scene (a game manager that only carries the colour records, the board and the spawner, a
// board of real cells, a spawner with three spawning positions). PlayScene: the real scene.
#pragma once

#include <ostream>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "scenes/GameData.h"
#include "scenes/Scenes.h"
#include "support/TestWorld.h"

namespace Orvo {
inline void PrintTo(const GridCoordinate& c, std::ostream* os) {
    *os << "(" << c.x << "," << c.y << ")";
}
} // namespace Orvo

namespace test {

class GameFixture {
public:
    // Away from the origin, so that a mapping that forgets the board's transform shows.
    static constexpr engine::Vec3 BOARD_POSITION{0.5f, 0.75f, 0.0f};
    static constexpr float SLOT_X[3] = {-3.05f, 0.0f, 3.05f};

    explicit GameFixture(TestWorld& t, const Orvo::BlockConfigures* kinds = nullptr) {
        const Orvo::app::GameData& data = Orvo::app::GameData::Get();
        engine::World& w = t.world;
        manager = w.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
        manager->SetEnabled(false);
        manager->m_GridElementTypeConfigures = &data.colors;

        engine::GameObject* boardObject = w.CreateGameObject("Board");
        boardObject->transform().localPosition = BOARD_POSITION;
        board = boardObject->AddComponent<Orvo::Board>();
        board->m_Container = w.CreateGameObject("Cells", &boardObject->transform());
        board->m_GridElementPrefab = &data.cellPrefab;
        board->m_GridElementTypeConfigures = &data.colors;

        engine::GameObject* trayObject = w.CreateGameObject("Spawner");
        trayObject->transform().localPosition = {0.0f, -6.13f, 0.0f};
        spawner = trayObject->AddComponent<Orvo::BlockSpawner>();
        spawner->m_BlockContainer = trayObject;
        spawner->m_Configures = kinds ? kinds : &data.blocks;
        spawner->m_Board = board;
        spawner->m_GridElementTypeConfigures = &data.colors;
        for (float x : SLOT_X) {
            engine::GameObject* slot = w.CreateGameObject("Slot", &trayObject->transform());
            slot->transform().localPosition = {x, 0.0f, 0.0f};
            spawner->m_SpawningPositions.emplace_back(slot);
        }

        manager->m_Board = board;
        manager->m_Spawner = spawner;
        board->Configure(nullptr);
        spawner->Configure(nullptr);
        for (int i = 0; i < 8 || (!board->configured() && i < 60); ++i)
            t.Step();
    }

    static const Orvo::GridElementTypeData* Record(Orvo::GridElementType type) {
        return Orvo::app::GameData::Get().colors.GetDataByType(type);
    }
    Orvo::GridElement& Cell(int x, int y) const { return *board->GetElement(x, y); }
    void Fill(int x, int y, Orvo::GridElementType type) const {
        Cell(x, y).FillWithData(Record(type));
    }

    Orvo::GameManager* manager = nullptr;
    Orvo::Board* board = nullptr;
    Orvo::BlockSpawner* spawner = nullptr;
};

} // namespace test

namespace test {

// The real play scene, loaded and stepped until the game is in play, with touches driven
// through an input system and drags driven through the game manager.
struct PlayScene {
    PlayScene() {
        engine::SoundBank::LoadAll();
        t.prefs.SetInt("prefs_shown_tutorial", 1);
        t.world.AddFrameSystem(&input);
        Orvo::app::RegisterScenes(t.world);
        t.world.LoadSceneNow("GamePlay");
        for (int i = 0; i < 1200 && !Playing(); ++i)
            t.Step();
    }
    ~PlayScene() { t.world.RemoveFrameSystem(&input); }

    static bool Playing() {
        return Orvo::GameManager::s_InstanceExists() &&
               Orvo::GameManager::Instance()->state() == Orvo::GameState::Playing;
    }
    Orvo::GameManager& manager() const { return *Orvo::GameManager::Instance(); }
    Orvo::Board& board() const { return *manager().board(); }
    Orvo::BlockSpawner& spawner() const { return *manager().spawner(); }
    Orvo::GridElement& Cell(int x, int y) const { return *board().GetElement(x, y); }

    static engine::Vec2 ToScreen(engine::Vec3 world) {
        return engine::Camera::Main()->WorldToScreenPoint(world).xy();
    }
    engine::Vec3 SlotPosition(int slot) const {
        return spawner().m_SpawningPositions[static_cast<size_t>(slot)]->transform().position();
    }
    // The finger point at which the held block of `slot`, at board size, has its first
    // element over the centre of cell (x, y).
    engine::Vec3 FingerOver(int slot, int x, int y) const {
        Orvo::Block* block = spawner().GetBlock(slot);
        engine::Vec3 offset = block->elements().front()->position() - block->transform().position();
        engine::Vec3 finger = Cell(x, y).transform().position() - offset -
                              engine::Vec3{0.0f, Orvo::Block::LIFT, 0.0f};
        finger.z = 0.0f;
        return finger;
    }
    // Picks up the block of `slot` and holds it with its first element over cell (x, y). The
    // last small move is judged with the block already there.
    void DragTo(int slot, int x, int y) {
        Orvo::Block* block = spawner().GetBlock(slot);
        manager().SelectBlock(slot, block->transform().position() -
                                        engine::Vec3{0.0f, Orvo::Block::LIFT, 0.0f});
        t.Step(15);
        engine::Vec3 finger = FingerOver(slot, x, y);
        manager().MoveBlock(slot, finger);
        t.Step(20);
        manager().MoveBlock(slot, finger + engine::Vec3{0.01f, 0.0f, 0.0f});
    }
    void Drop(int slot, int x, int y) {
        DragTo(slot, x, y);
        manager().UnselectBlock(slot, {}, false);
    }
    // Steps until the running placement has finished (or 5 s have passed).
    void Settle() {
        for (int i = 0; i < 300 && manager().placingBlock(); ++i)
            t.Step();
    }

    TestWorld t;
    engine::InputSystem input;
};

} // namespace test
