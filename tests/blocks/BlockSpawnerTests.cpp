// The spawner: the balanced colour draw, the kind rules (availability, limits per stretch of
// 45 draws, unique kinds, starter kinds), the saved tray text and its reader's handling of
// damaged texts, and the refill once the last slot of a tray has been emptied.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "foundation/Consts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "scenes/GameData.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using Orvo::Block;
using Orvo::BlockData;
using Orvo::GridElementType;

// The trailing space belongs to the logged text, and one test compares the whole line with it.
constexpr const char* FALLBACK_LINE = "Spawner: Can't find a balanced block type ";

// Returns the prefab the game data refers to, not a copy, so kinds made by the tests share it with
// the real ones.
const engine::Prefab* RealTemplate(const std::string& id) {
    return Orvo::app::GameData::Get().blocks.GetBlockById(id)->prefab;
}

// Describes a made-up kind. The defaults mean available from the first draw, no limit (-1) and not
// unique. All such kinds use the same one-element template, so only the id tells their blocks
// apart.
BlockData Kind(std::string id, int availableFrom = 0, int limit = -1, bool unique = false) {
    BlockData kind;
    kind.id = std::move(id);
    kind.availableFromSpawnCount = availableFrom;
    kind.limitCountOnARow = limit;
    kind.isUniqueBlock = unique;
    kind.prefab = RealTemplate("Block_1");
    kind.cells = {{0, 0}}; // the template's one element
    return kind;
}

struct SpawnerTest : ::testing::Test {
    // A fixed seed makes the statistical checks below repeatable: a given build draws the same
    // sequence on each run.
    SpawnerTest() { engine::Random::Seed(20240611); }

    // The fixture receives a pointer to `kinds`, so the list is filled before the fixture is built
    // and must stay where it is while the fixture lives.
    void Build(std::vector<BlockData> list) {
        kinds.blocks = std::move(list);
        f = std::make_unique<test::GameFixture>(t, &kinds);
    }
    void BuildReal() { f = std::make_unique<test::GameFixture>(t); }
    Orvo::BlockSpawner& spawner() const { return *f->spawner; }

    // One kind draw; the block goes straight back to the pool.
    std::string Draw() const {
        // The block does not go onto the tray, but the draw still raises the spawned count by one,
        // which the tests use to move through the stretches.
        Block* block = spawner().GetRandomBlock();
        EXPECT_NE(block, nullptr);
        // The expectation above does not end the function, so this guard keeps a failed draw from
        // being dereferenced.
        if (!block)
            return "";
        // The id is copied before the block goes back to the pool, where it may be reused.
        std::string id = block->Id();
        engine::ObjectPool::Despawn(&block->gameObject());
        return id;
    }
    // Writes the counts straight into the board's dictionary without placing elements. Index i
    // stands for type i + 1, so index 0 is Blue (1) and index 2 is Red (3).
    void SetCounts(std::array<int, 6> counts) const {
        for (size_t i = 0; i < counts.size(); ++i)
            f->board->typeCountDictionary()[static_cast<GridElementType>(i + 1)] = counts[i];
    }
    // The default "unset" keeps a tray that was never saved apart from one saved as an empty text.
    std::string Saved() const {
        return t.prefs.GetString(Orvo::Consts::PREFS_BLOCK_SAVED_DATA, "unset");
    }
    void Save(const std::string& text) {
        t.prefs.SetString(Orvo::Consts::PREFS_BLOCK_SAVED_DATA, text);
    }
    bool TrayFull() const {
        return spawner().GetBlock(0) && spawner().GetBlock(1) && spawner().GetBlock(2);
    }
    // Counts over the recent log lines, so a test that wants an exact number clears the log first.
    static int LinesWith(const char* fragment) {
        int n = 0;
        for (const std::string& line : engine::Log::RecentLines())
            n += line.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    // The order of these members matters: `f` uses both the world and the kinds, and being
    // declared last it is destroyed first.
    test::TestWorld t;
    Orvo::BlockConfigures kinds;
    std::unique_ptr<test::GameFixture> f;
};

TEST_F(SpawnerTest, ColourDrawWithNothingCountedLogsAndIsUniformOverTheSixColours) {
    BuildReal();
    engine::Log::ClearRecent();
    // Eight places, though the colours are 1 to 6: the extra ones at 0 and 7 catch a draw just
    // outside the range instead of writing past the array.
    std::array<int, 8> seen{};
    const int draws = 6000;
    for (int i = 0; i < draws; ++i)
        ++seen[static_cast<size_t>(spawner().GetRandomBlockType())];
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[7], 0);
    // An even draw gives 1000 per colour. The standard deviation is about 29, so the margin of 150
    // is wide for a fair draw yet exposes a clear bias.
    for (int type = 1; type <= 6; ++type)
        EXPECT_NEAR(seen[static_cast<size_t>(type)], draws / 6, 150) << type;
    bool exact = false;
    for (const std::string& line : engine::Log::RecentLines())
        exact = exact || line == FALLBACK_LINE;
    EXPECT_TRUE(exact);
}

struct ColourCase {
    const char* name;
    std::array<int, 6> counts;      // Blue .. Cyan
    std::array<double, 6> expected; // share of the draws
};

TEST_F(SpawnerTest, ColourDrawFavoursColoursBelowAnEvenShare) {
    BuildReal();
    // The shares follow how far each colour lies below an even share. In the second case 12
    // elements make an even share of 2, so the shortfalls are 1, 1, 0, 2, 2 and 2, 8 in all,
    // giving 1/8 and 2/8. With six equal counts no colour falls short, and the first one is drawn.
    const std::vector<ColourCase> cases = {
        {"one four-element Red block", {0, 0, 4, 0, 0, 0}, {0.2, 0.2, 0, 0.2, 0.2, 0.2}},
        {"Red holds most of the board", {1, 1, 10, 0, 0, 0}, {0.125, 0.125, 0, 0.25, 0.25, 0.25}},
        {"six equal counts", {2, 2, 2, 2, 2, 2}, {1, 0, 0, 0, 0, 0}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetCounts(c.counts);
        engine::Log::ClearRecent();
        std::array<int, 8> seen{};
        const int draws = 4000;
        for (int i = 0; i < draws; ++i)
            ++seen[static_cast<size_t>(spawner().GetRandomBlockType())];
        for (int type = 1; type <= 6; ++type) {
            double share = static_cast<double>(seen[static_cast<size_t>(type)]) / draws;
            // A zero share is checked exactly: a colour at or above the even share must not come
            // even once, except the first colour in the all-equal case.
            if (c.expected[static_cast<size_t>(type - 1)] == 0)
                EXPECT_EQ(seen[static_cast<size_t>(type)], 0) << type;
            else
                EXPECT_NEAR(share, c.expected[static_cast<size_t>(type - 1)], 0.03) << type;
        }
        // The fallback line belongs to a board with nothing counted. Here something is counted in
        // each case, so it must not appear, not even for equal counts.
        EXPECT_EQ(LinesWith(FALLBACK_LINE), 0);
    }
}

TEST_F(SpawnerTest, KindIsNotDrawnBeforeItsAvailableSpawnCount) {
    Build({Kind("A"), Kind("Late", 20)});
    // These draws see spawned counts 0 to 19. The next one sees 20, the first value at which
    // "Late" may come.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Draw(), "Late") << "draw " << i;
    EXPECT_EQ(spawner().spawnedCount(), 20);
    int late = 0;
    for (int i = 0; i < 20; ++i)
        late += Draw() == "Late" ? 1 : 0;
    EXPECT_GT(late, 0);
}

TEST_F(SpawnerTest, WhenEveryKindIsBlockedTheFirstKindIsDrawn) {
    // Both kinds need 20 spawns and the count is 0, so neither is allowed. The draw must still
    // deliver a block, and it takes the head of the list rather than a random entry.
    Build({Kind("First", 20), Kind("Second", 20)});
    EXPECT_EQ(Draw(), "First");
    EXPECT_EQ(Draw(), "First");
}

TEST_F(SpawnerTest, LimitedKindComesAtMostItsLimitInEachStretchOfFortyFiveDraws) {
    Build({Kind("A"), Kind("Limited", 0, 2)});
    std::array<int, 3> perStretch{};
    for (int s = 0; s < 90; ++s)
        perStretch[static_cast<size_t>(s / 45)] += Draw() == "Limited" ? 1 : 0;
    // The rule only sets an upper bound; that both stretches reach it exactly comes from having 45
    // draws between two kinds. The second 2 shows that the limit starts afresh.
    EXPECT_EQ(perStretch[0], 2);
    EXPECT_EQ(perStretch[1], 2);
    for (int s = 90; s < 110; ++s)
        perStretch[2] += Draw() == "Limited" ? 1 : 0;
    EXPECT_EQ(perStretch[2], 2);
}

TEST_F(SpawnerTest, LimitedKindIsBlockedUpToTheStretchsLastDrawAndFreeAtTheNextOnesFirst) {
    // "Never" is never allowed, so it is drawn only when everything is blocked: every draw
    // is then pinned, the limited kind exactly when its stretch lets it come.
    Build({Kind("Never", 1000), Kind("Limited", 0, 1)});
    std::vector<std::string> draws;
    // 91 draws reach the first draw of the third stretch, so the limited kind is expected at 0, 45
    // and 90 and nowhere else.
    for (int s = 0; s < 91; ++s)
        draws.push_back(Draw());
    for (int s = 0; s < 91; ++s)
        EXPECT_EQ(draws[static_cast<size_t>(s)], s % 45 == 0 ? "Limited" : "Never") << "draw " << s;
}

TEST_F(SpawnerTest, UniqueKindIsBlockedWhileAUniqueBlockIsOnTheTray) {
    Build({Kind("A"), Kind("U1", 0, -1, true), Kind("U2", 0, -1, true)});
    // U1 on the tray blocks U2 as well, as the rule concerns unique kinds in general and not a
    // second copy of the same one.
    spawner().ChangeBlock(0, "U1", GridElementType::Blue);
    spawner().ChangeBlock(1, "A", GridElementType::Blue);
    spawner().ChangeBlock(2, "A", GridElementType::Blue);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Draw(), "A") << "draw " << i;

    // Slots 1 and 2 are still filled, so this does not set off the refill and the tray now holds
    // no unique block. The drawn ones go back to the pool and so do not block the next draw.
    spawner().DespawnBlock(0);
    ASSERT_EQ(spawner().GetBlock(0), nullptr);
    int unique = 0;
    for (int i = 0; i < 40; ++i)
        unique += Draw() != "A" ? 1 : 0;
    EXPECT_GT(unique, 0);
}

TEST_F(SpawnerTest, FreshTrayNeverHoldsTwoUniqueBlocks) {
    Build({Kind("U1", 0, -1, true), Kind("U2", 0, -1, true), Kind("A")});
    int traysWithUnique = 0;
    for (int round = 0; round < 30; ++round) {
        // Reset clears the tray and the saved text, so the load that follows has to draw all three
        // slots anew.
        spawner().Reset();
        spawner().LoadSavedBlocks();
        ASSERT_TRUE(TrayFull());
        int unique = 0;
        for (int i = 0; i < 3; ++i)
            unique += spawner().GetBlock(i)->Id() != "A" ? 1 : 0;
        EXPECT_LE(unique, 1);
        // With at most one unique block per tray, the sum equals the number of trays that had one.
        // It must not stay 0, or the check above would prove nothing.
        traysWithUnique += unique;
    }
    EXPECT_GT(traysWithUnique, 0);
}

TEST_F(SpawnerTest, StarterKindsWeighFiveUntilTwoOfThemCameInTheFirstNineDraws) {
    Build({Kind("Block_9"), Kind("Other")});
    for (int i = 0; i < 14; ++i) {
        // Both counters are read before the draw, since the draw changes them and its weights
        // depend on the old values.
        const int s = spawner().spawnedCount();
        const int before = spawner().mustAvailableBlockSpawnedCount();
        std::string id = Draw();
        SCOPED_TRACE("s = " + std::to_string(s));
        // The probabilities still hold what the last draw used. At s = 9 the weight can still be
        // 5, but a starter drawn there is not counted because 9 + 1 is no longer below 10.
        EXPECT_EQ(spawner().blockRules()[0].probability, (s < 10 && before <= 1) ? 5.0f : 1.0f);
        EXPECT_EQ(spawner().blockRules()[1].probability, 1.0f);
        EXPECT_EQ(spawner().mustAvailableBlockSpawnedCount(),
                  before + ((id == "Block_9" && s + 1 < 10) ? 1 : 0));
    }
}

TEST_F(SpawnerTest, StarterDrawnAtNineWeighsFiveButIsNotCounted) {
    Build({Kind("Block_9")});
    // From 8, the first draw brings the count to 9 and is counted. The second starts at 9, so it
    // still weighs five with one starter counted, but ends at 10 and is left out.
    spawner().SetSpawnedCount(8);
    EXPECT_EQ(Draw(), "Block_9");
    EXPECT_EQ(spawner().mustAvailableBlockSpawnedCount(), 1);
    EXPECT_EQ(Draw(), "Block_9");
    EXPECT_EQ(spawner().blockRules()[0].probability, 5.0f);
    EXPECT_EQ(spawner().mustAvailableBlockSpawnedCount(), 1);
}

// The entry in `types` for an empty slot is not used; the saved text gives such a slot an empty id
// and type -1.
struct SaveCase {
    const char* name;
    std::array<const char*, 3> ids; // nullptr: empty slot
    std::array<GridElementType, 3> types;
    int spawned;
    std::string text;
};

TEST_F(SpawnerTest, SavedTrayListsThreeSlotsAndTheSpawnCount) {
    BuildReal();
    using enum GridElementType;
    const std::vector<SaveCase> cases = {
        {"middle slot empty",
         {"Block_9", nullptr, "Block_13_1"},
         {Red, Gray, Green},
         14,
         R"({"blocks":[{"id":"Block_9","type":3},{"id":"","type":-1},{"id":"Block_13_1","type":5}],"spawnedCount":14})"},
        {"one block left",
         {nullptr, nullptr, "Block_11_4"},
         {Gray, Gray, Blue},
         3,
         R"({"blocks":[{"id":"","type":-1},{"id":"","type":-1},{"id":"Block_11_4","type":1}],"spawnedCount":3})"},
        {"nothing left", {nullptr, nullptr, nullptr}, {Gray, Gray, Gray}, 6, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawner().Reset();
        for (int i = 0; i < 3; ++i)
            if (c.ids[static_cast<size_t>(i)])
                spawner().ChangeBlock(i, c.ids[static_cast<size_t>(i)],
                                      c.types[static_cast<size_t>(i)]);
        spawner().SetSpawnedCount(c.spawned);
        // An old text is put in place so that the case with nothing left proves that saving
        // overwrites it with an empty text instead of leaving it alone.
        Save("stale");
        spawner().SaveBlocks();
        // The comparison is of the raw text, so the order of the keys and the absence of spaces
        // are part of the saved form.
        EXPECT_EQ(Saved(), c.text);
    }
}

TEST_F(SpawnerTest, SavedTrayLoadsBackWithoutTouchingCountsOrColours) {
    BuildReal();
    spawner().ChangeBlock(0, "Block_9", GridElementType::Red);
    spawner().ChangeBlock(2, "Block_13_1", GridElementType::Green);
    spawner().SetSpawnedCount(14);
    spawner().SaveBlocks();
    // Replaces the whole tray, so what is found after the load must come from the saved text,
    // including the empty middle slot.
    spawner().ChangeAllBlocks("Block_1", GridElementType::Blue);
    f->board->ConfigureTypeCountCollection();
    // A copy, not a reference: it has to keep the old counts while the load runs.
    const auto countsBefore = f->board->typeCountDictionary();

    spawner().LoadSavedBlocks();
    ASSERT_NE(spawner().GetBlock(0), nullptr);
    EXPECT_EQ(spawner().GetBlock(0)->Id(), "Block_9");
    EXPECT_EQ(spawner().GetBlock(0)->typeData(), test::GameFixture::Record(GridElementType::Red));
    EXPECT_EQ(spawner().GetBlock(0)->elements().size(), 4u);
    EXPECT_EQ(spawner().GetBlock(1), nullptr);
    ASSERT_NE(spawner().GetBlock(2), nullptr);
    EXPECT_EQ(spawner().GetBlock(2)->Id(), "Block_13_1");
    EXPECT_EQ(spawner().GetBlock(2)->typeData(), test::GameFixture::Record(GridElementType::Green));
    // Nothing is drawn, as the text describes all three slots. The count is the saved one, and the
    // empty slot stays empty.
    EXPECT_EQ(spawner().spawnedCount(), 14);
    EXPECT_EQ(f->board->typeCountDictionary(), countsBefore);
    // Each loaded block sits at its own spawning position.
    EXPECT_EQ(spawner().GetBlock(2)->transform().position(),
              spawner().m_SpawningPositions[2]->transform().position());
}

TEST_F(SpawnerTest, EmptySavedTrayAndResetBothLeadToThreeFreshBlocks) {
    BuildReal();
    // The tray has no blocks yet, so the saved text is empty, and loading it draws a whole tray
    // that counts as three spawns.
    spawner().SaveBlocks();
    EXPECT_EQ(Saved(), "");
    spawner().LoadSavedBlocks();
    EXPECT_TRUE(TrayFull());
    EXPECT_EQ(spawner().spawnedCount(), 3);

    spawner().SetSpawnedCount(30);
    spawner().SaveBlocks();
    ASSERT_NE(Saved(), "");
    spawner().Reset();
    EXPECT_EQ(Saved(), "");
    EXPECT_EQ(spawner().GetBlock(0), nullptr);
    EXPECT_EQ(spawner().spawnedCount(), 0);
    spawner().LoadSavedBlocks();
    EXPECT_TRUE(TrayFull());
    EXPECT_EQ(spawner().spawnedCount(), 3);
}

TEST_F(SpawnerTest, ShortSavedArrayFillsTheMissingSlotsWithFreshBlocks) {
    BuildReal();
    Save(R"({"blocks":[{"id":"Block_9","type":4}],"spawnedCount":20})");
    spawner().LoadSavedBlocks();
    ASSERT_TRUE(TrayFull());
    EXPECT_EQ(spawner().GetBlock(0)->Id(), "Block_9");
    EXPECT_EQ(spawner().GetBlock(0)->typeData(), test::GameFixture::Record(GridElementType::Pink));
    // The saved 20 plus two fresh draws. A slot missing from the array is filled, unlike one
    // listed with an empty id, which stays empty.
    EXPECT_EQ(spawner().spawnedCount(), 22);
}

TEST_F(SpawnerTest, UnknownSavedIdTakesTheFirstKindAndUnknownTypeTheFallbackColour) {
    BuildReal();
    // The text is well formed, so it is not rejected as damaged: the unknown values are replaced,
    // the two empty slots draw nothing, and the absent count reads as 0.
    Save(R"({"blocks":[{"id":"Nope","type":42},{"id":"","type":-1},{"id":"","type":-1}]})");
    spawner().LoadSavedBlocks();
    ASSERT_NE(spawner().GetBlock(0), nullptr);
    const Orvo::app::GameData& data = Orvo::app::GameData::Get();
    EXPECT_EQ(spawner().GetBlock(0)->elements().size(), data.kinds.front().cells.size());
    EXPECT_EQ(spawner().GetBlock(0)->typeData(), &data.colors.m_Configures[1]);
    EXPECT_EQ(spawner().spawnedCount(), 0);
}

struct BadTrayCase {
    const char* name;
    std::string text;
    int spawnedAfter;
};

// One bad field rejects the whole text, even with a sound block beside it, so the new tray starts
// from a count of 0 and ends at 3. The type 2147483648 is one more than a signed 32-bit number can
// hold. In the last case the saved count of 7 is kept, and three draws make it 10.
TEST_F(SpawnerTest, DamagedSavedTrayOffersThreeNewBlocksWithOneErrorLine) {
    BuildReal();
    const std::string block = R"({"id":"Block_9","type":3})";
    const std::vector<BadTrayCase> cases = {
        {"not JSON", R"({"blocks":[{"id":"Block_9")", 3},
        {"root is an array", "[" + block + "]", 3},
        {"blocks is not an array", R"({"blocks":)" + block + "}", 3},
        {"entry is not an object", R"({"blocks":[)" + block + ",1]}", 3},
        {"id is a number", R"({"blocks":[{"id":9,"type":3}]})", 3},
        {"type is a text", R"({"blocks":[{"id":"Block_9","type":"3"}]})", 3},
        {"type is not whole", R"({"blocks":[{"id":"Block_9","type":2.5}]})", 3},
        {"type beyond 32 bits", R"({"blocks":[{"id":"Block_9","type":2147483648}]})", 3},
        {"spawnedCount is a text", R"({"blocks":[)" + block + R"(],"spawnedCount":"14"})", 3},
        {"spawnedCount is negative", R"({"blocks":[)" + block + R"(],"spawnedCount":-40})", 3},
        {"every slot empty",
         R"({"blocks":[{"id":"","type":-1},{"id":"","type":-1},{"id":"","type":-1}],"spawnedCount":7})",
         10},
    };
    for (const BadTrayCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawner().Reset();
        Save(c.text);
        // Cleared after the reset and the save, so the single line counted below comes from the
        // load alone.
        engine::Log::ClearRecent();
        spawner().LoadSavedBlocks();
        EXPECT_TRUE(TrayFull());
        EXPECT_EQ(spawner().spawnedCount(), c.spawnedAfter);
        EXPECT_EQ(LinesWith("Spawner: saved tray"), 1);
    }
}

TEST_F(SpawnerTest, EmptyingTheLastSlotRefillsTheTrayFromARecount) {
    BuildReal();
    spawner().ChangeAllBlocks("Block_1", GridElementType::Blue);
    f->Fill(0, 0, GridElementType::Red);
    f->Fill(1, 0, GridElementType::Red);
    f->Fill(5, 5, GridElementType::Cyan);
    // Deliberately wrong numbers: they must be gone after the refill, which proves that it
    // recounts the board instead of adding to the old counts.
    SetCounts({50, 50, 50, 50, 50, 50});
    const int spawned = spawner().spawnedCount();

    spawner().DespawnBlock(0);
    spawner().DespawnBlock(1);
    EXPECT_EQ(spawner().GetBlock(0), nullptr);
    EXPECT_EQ(spawner().GetBlock(1), nullptr);
    EXPECT_NE(spawner().GetBlock(2), nullptr);
    // Emptying the first two slots draws nothing; the count moves only when the third slot is
    // emptied.
    EXPECT_EQ(spawner().spawnedCount(), spawned);

    spawner().DespawnBlock(2);
    ASSERT_TRUE(TrayFull());
    EXPECT_EQ(spawner().spawnedCount(), spawned + 3);
    // Starts from the three filled cells, two Red and one Cyan. The Blue blocks are not included,
    // as they left the tray before the recount.
    std::array<int, 8> expected{};
    expected[static_cast<size_t>(GridElementType::Red)] = 2;
    expected[static_cast<size_t>(GridElementType::Cyan)] = 1;
    for (int i = 0; i < 3; ++i) {
        const Block* b = spawner().GetBlock(i);
        // Fresh blocks are counted by their elements as soon as they are offered, in contrast to
        // blocks loaded from a saved tray, which leave the counts alone.
        expected[static_cast<size_t>(b->typeData()->type)] +=
            static_cast<int>(b->elements().size());
        EXPECT_EQ(b->transform().position(),
                  spawner().m_SpawningPositions[static_cast<size_t>(i)]->transform().position());
    }
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(f->board->typeCountDictionary().at(static_cast<GridElementType>(type)),
                  expected[static_cast<size_t>(type)])
            << type;

    // Shown one frame later: they grow to tray size.
    EXPECT_EQ(spawner().GetBlock(0)->transform().localScale.x, 0.0f);
    t.Step(20);
    EXPECT_NEAR(spawner().GetBlock(0)->transform().localScale.x, 0.5f, 1e-4f);
}

} // namespace
