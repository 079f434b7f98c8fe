/*
 * Builds, once per process, the shared data the game scenes draw on: the tile sprite of each
 * colour, the layout, the prefabs for cells, blocks, break effects, scores and praise, and the
 * block kinds with their spawn rules. Prepare spreads the sprite drawing over several calls and
 * then builds the rest in one go, while Get builds at once whatever is not ready. The prefabs'
 * build functions run long after this setup, so they capture what they need by value. Block data
 * and cells point at prefabs that GameData owns, so it must outlive them.
 */
#include "scenes/GameData.h"

#include <algorithm>
#include <array>

#include "blocks/Block.h"
#include "board/BrokenBlockParticle.h"
#include "board/GridElement.h"
#include "content/DesignerJson.h"
#include "content/GameSprites.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "score/FloatingScore.h"
#include "score/HighlightText.h"

namespace Orvo::app {
namespace {

// Everything from the sprites, once they are drawn.
void BuildFromSprites(GameData& d) {
    const engine::SpriteLibrary& sprites = GameSprites::Get();
    const GameSprites::TileColors& tileColors = GameSprites::tileColors();
    // Colour number, enum value and tile name share one index, so the three have to keep the same
    // order.
    for (int t = 0; t < engine::SpriteLibrary::TILE_COLOURS; ++t)
        d.colors.m_Configures.push_back(
            {static_cast<GridElementType>(t), sprites.Get(engine::SpriteLibrary::TileName(t))});

    d.layout = LoadDesignerJson("layout");
    // The "board" entry must be an object, because value() throws on anything else. Only a missing
    // "cellIcon" falls back to 0.94.
    const float iconSize = d.layout["board"].value("cellIcon", 0.94f);
    engine::SpritePtr empty = sprites.Get("cell_empty");

    // A burst of shards of the placed block's colour for each colour.
    std::vector<EffectPrefabWithType> effects;
    for (int t = 0; t < engine::SpriteLibrary::TILE_COLOURS; ++t) {
        // Allocated on its own, so that the pointer handed to the effects list stays valid when
        // the prefab moves into the owning list.
        auto prefab = std::make_unique<engine::Prefab>();
        prefab->name = "BreakEffect_" + std::to_string(t);
        engine::SpritePtr shard = sprites.Get("panel");
        engine::Color colour = tileColors[static_cast<size_t>(t)];
        prefab->build = [shard, colour](engine::World& world, engine::Transform* parent) {
            engine::GameObject* go = world.CreateGameObject("BreakEffect", parent);
            auto* burst = go->AddComponent<engine::ParticleBurst>();
            burst->count = 7;
            burst->sprite = shard;
            burst->color = colour;
            burst->minSize = 0.12f;
            burst->maxSize = 0.24f;
            burst->minSpeed = 2.5f;
            burst->maxSpeed = 6.5f;
            burst->lifetime = 1.1f;
            // One bounce below the board, then the shards drop out of view, fading from
            // the middle of their flight: nothing lies about after a clear.
            burst->maxBounces = 1;
            burst->fadeFrom = 0.45f;
            go->AddComponent<BrokenBlockParticle>();
            return go;
        };
        // Every colour gets a prefab, but cells learn only those of the playing colours.
        if (t >= FIRST_PLAY_TYPE)
            effects.push_back({static_cast<GridElementType>(t), prefab.get()});
        d.effectPrefabs.push_back(std::move(prefab));
    }

    d.scorePrefab.name = "FloatingScore";
    d.scorePrefab.build = [](engine::World& world, engine::Transform* parent) {
        engine::GameObject* go = world.CreateGameObject("FloatingScore", parent);
        auto* floating = go->AddComponent<FloatingScore>();
        // Used only while the instance is being built, so capturing the locals by reference is
        // enough. The shadow has order 50 and the text 51, which keeps the text on top.
        auto text = [&](const char* name, engine::Vec3 offset, engine::Color color, int order) {
            engine::GameObject* t = world.CreateGameObject(name, &go->transform());
            t->transform().localPosition = offset;
            auto* mesh = t->AddComponent<engine::TextMesh>();
            mesh->fontSize = 1.0f;
            mesh->color = color;
            mesh->sortingOrder = order;
            return mesh;
        };
        floating->m_ShadowText =
            text("Shadow", {0.06f, -0.08f, 0}, {0.05f, 0.06f, 0.16f, 0.55f}, 50);
        floating->m_ScoreText = text("Text", {0, 0, 0}, engine::Color::FromHex(0xFFF4C2), 51);
        // At scale 0 a new instance stays invisible until something scales it up.
        go->transform().localScale = {0, 0, 0};
        return go;
    };

    d.praisePrefab.name = "Praise";
    d.praisePrefab.build = [](engine::World& world, engine::Transform* parent) {
        engine::GameObject* go = world.CreateGameObject("Praise", parent);
        auto* praise = go->AddComponent<HighlightText>();
        engine::GameObject* glow = world.CreateGameObject("Picture", &go->transform());
        glow->transform().localPosition = {0, 0.85f, 0};
        auto* renderer = glow->AddComponent<engine::SpriteRenderer>();
        renderer->size = engine::Vec2{1.1f, 1.1f};
        renderer->color = engine::Color::FromHex(0xF6C531);
        renderer->sortingOrder = 52;
        engine::GameObject* shadow = world.CreateGameObject("WordShadow", &go->transform());
        shadow->transform().localPosition = {0.05f, -0.07f, 0};
        auto* shadowMesh = shadow->AddComponent<engine::TextMesh>();
        // Sized so that the word at its largest still fits the board's width; a word longer
        // than the box takes (a language's own "Excellent!") is drawn smaller, down to 0.6.
        shadowMesh->fontSize = 0.8f;
        shadowMesh->size = {4.6f, 1.1f};
        shadowMesh->minSizeRatio = 0.6f;
        shadowMesh->color = {0.05f, 0.06f, 0.16f, 0.55f};
        shadowMesh->sortingOrder = 52;
        praise->m_Shadow = shadowMesh;
        engine::GameObject* word = world.CreateGameObject("Word", &go->transform());
        auto* mesh = word->AddComponent<engine::TextMesh>();
        // Font size, box and smallest ratio repeat the shadow's. If they differed, a long word and
        // its shadow would shrink by different amounts and drift apart.
        mesh->fontSize = 0.8f;
        mesh->size = {4.6f, 1.1f};
        mesh->minSizeRatio = 0.6f;
        mesh->color = engine::Color::White();
        mesh->sortingOrder = 53;
        praise->m_Renderer = renderer;
        praise->m_Word = mesh;
        go->transform().localScale = {0, 0, 0};
        return go;
    };

    d.cellPrefab.name = "Cell";
    // Copies the finished effects list, so this has to come after the loop that fills it.
    d.cellPrefab.build = [empty, iconSize, effects](engine::World& world,
                                                    engine::Transform* parent) {
        engine::GameObject* root = world.CreateGameObject("Cell", parent);
        // Its two layers and the break effects of the last few seconds.
        root->transform().ReserveChildren(8);
        auto* cell = root->AddComponent<GridElement>();
        auto* bg = world.CreateGameObject("Background", &root->transform())
                       ->AddComponent<engine::SpriteRenderer>();
        // The empty cell lies at order 1 and the icon at 2; a block's elements use 15 and score
        // texts 50 and up, so those pass over the board.
        bg->sortingOrder = 1;
        bg->size = engine::Vec2{1.0f, 1.0f};
        auto* fg = world.CreateGameObject("Icon", &root->transform())
                       ->AddComponent<engine::SpriteRenderer>();
        fg->sortingOrder = 2;
        fg->size = engine::Vec2{iconSize, iconSize};
        cell->m_BackgroundRenderer = bg;
        cell->m_ForegroundRenderer = fg;
        cell->m_BackgroundSprite = empty;
        cell->m_EffectPrefabArray = effects;
        return root;
    };

    // Kinds and rules come back as two lists with the same order and length, so one index serves
    // both below.
    BlockKindList list = ReadBlockKinds();
    for (size_t i = 0; i < list.kinds.size(); ++i) {
        BlockKind& kind = list.kinds[i];
        auto prefab = std::make_unique<engine::Prefab>();
        prefab->name = kind.id;
        std::vector<GridCoordinate> cells = kind.cells;
        // The bounds start inside out, so the first cell sets all four. ReadBlockKinds drops kinds
        // without cells, so there is always a first one.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& c : cells) {
            minX = std::min(minX, static_cast<float>(c.x));
            maxX = std::max(maxX, static_cast<float>(c.x));
            minY = std::min(minY, static_cast<float>(c.y));
            maxY = std::max(maxY, static_cast<float>(c.y));
        }
        // Elements are centred on the block's origin, one unit apart.
        const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        // A copy for the build function, because the kind itself is moved away at the end of this
        // pass.
        std::string id = kind.id;
        prefab->build = [cells, cx, cy, id](engine::World& world, engine::Transform* parent) {
            engine::GameObject* root = world.CreateGameObject(id, parent);
            auto* block = root->AddComponent<Block>();
            // Elements are made in the order of the cells. The rules' offsets count from the first
            // cell, so this order has to stay as it is.
            for (const auto& c : cells) {
                engine::GameObject* e = world.CreateGameObject("Element", &root->transform());
                e->transform().localPosition = {c.x - cx, c.y - cy, 0.0f};
                auto* r = e->AddComponent<engine::SpriteRenderer>();
                r->size = engine::Vec2{1.0f, 1.0f};
                r->sortingOrder = 15;
            }
            root->transform().localScale = {0, 0, 0};
            // Has to follow the loop above, since it works on the elements made there.
            block->Configure(); // its element lists are made with the instance, not in play
            return root;
        };
        BlockData data = list.rules.blocks[i];
        // The raw pointer is taken before ownership moves on; the prefab itself stays where it is
        // in memory.
        data.prefab = prefab.get();
        d.blocks.blocks.push_back(data);
        d.blockPrefabs.push_back(std::move(prefab));
        d.kinds.push_back(std::move(kind));
    }
}

// The data of this process, built at once on first use or a piece at a time by Prepare.
struct Building {
    std::unique_ptr<GameData> data;
    bool ready = false;
};

Building& TheBuilding() {
    // Made on the first call, so it does not depend on the order in which other static objects are
    // set up.
    static Building building;
    return building;
}

void Finish(Building& b) {
    b.data = std::make_unique<GameData>();
    BuildFromSprites(*b.data);
    // Set last: if building throws, the flag stays false and the next call starts over with fresh
    // data.
    b.ready = true;
}

} // namespace

BlockKindList ReadBlockKinds() {
    BlockKindList list;
    nlohmann::json blocks = LoadDesignerJson("blocks");
    for (const auto& b : blocks.value("blocks", nlohmann::json::array())) {
        BlockKind kind;
        kind.id = b.value("id", "");
        kind.name = b.value("name", "");
        // Only pairs of whole numbers count as cells. An entry such as [1] or [1.5, 0] is dropped,
        // and the rest of the kind is kept.
        for (const auto& c : b.value("cells", nlohmann::json::array()))
            if (c.is_array() && c.size() == 2 && c[0].is_number_integer() &&
                c[1].is_number_integer())
                kind.cells.emplace_back(c[0].get<int>(), c[1].get<int>());
        // The kind is skipped before either list is touched, which keeps the two lists in step.
        if (kind.id.empty() || kind.cells.empty()) {
            engine::Log::Error("Designer data: a block kind without an id or cells is skipped");
            continue;
        }
        BlockData data;
        data.id = kind.id;
        // Without these keys a kind is available from the start, has no limit (a negative limit
        // means none) and is not unique. A value that cannot be converted throws.
        data.availableFromSpawnCount = b.value("availableFromSpawnCount", 0);
        data.limitCountOnARow = b.value("limitCountOnARow", -1);
        data.isUniqueBlock = b.value("isUniqueBlock", false);
        // Offsets from the first element, as a block learns them from its elements.
        for (const GridCoordinate& c : kind.cells)
            data.cells.emplace_back(c.x - kind.cells[0].x, c.y - kind.cells[0].y);
        list.rules.blocks.push_back(data);
        // Moved last, because the rules above are still read from it.
        list.kinds.push_back(std::move(kind));
    }
    return list;
}

// Meant to be called again until it answers true. The time allowance goes to the sprites alone;
// the call that finds them drawn also builds everything else, however long that takes.
bool GameData::Prepare(double seconds) {
    Building& b = TheBuilding();
    if (b.ready)
        return true;
    if (!GameSprites::Prepare(seconds))
        return false;
    Finish(b);
    return true;
}

bool GameData::Ready() {
    return TheBuilding().ready;
}

// Never answers with half-built data: without a completed Prepare, the first call does all the
// work before it returns. The reference stays valid afterwards, since ready data is not built
// again.
const GameData& GameData::Get() {
    Building& b = TheBuilding();
    if (!b.ready)
        Finish(b);
    return *b.data;
}

} // namespace Orvo::app
