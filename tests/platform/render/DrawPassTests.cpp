/*
 * Builds small worlds out of sprites, canvases, labels and particle bursts, runs the draw pass on
 * them and compares the renderer calls it makes with the expected ones, so no pixels are involved.
 * The fixture's helpers name each object and register its image under that name, and a renderer
 * that only logs turns the images back into names. Tests then read the log either as a sequence of
 * names or call by call. The log opens with the frame's begin call, so the first thing drawn sits
 * at index 1. It grows from frame to frame, so a test that draws twice has to clear it in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Motion.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/DrawPass.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/render/ui/WorldLayer.h"
#include "support/TestWorld.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

// Compares each component with an absolute tolerance of a thousandth of a pixel, since the scaling
// to pixels (720 / 1080, for one) is not exact in floats. The checks don't stop the test, so one
// failure still reports the other components.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Logs every call; images are named by the test so calls can be told apart.
class RecordingRenderer final : public engine::Renderer {
public:
    // One shape for all kinds of call; what a kind doesn't have keeps its default. `what` is the
    // image's name for quads and sliced images, the string itself for texts, and empty for "begin"
    // and "fill".
    struct Call {
        std::string kind;
        std::string what;
        Rect source;
        Rect dest;
        Color color;
        // Recorded for quads alone: the sliced and text calls drop their unnamed float arguments,
        // so no test can check those through this log.
        float rotation = 0.0f;
    };

    std::vector<Call> calls;
    // Images are recognised by address and not owned here, so an image has to stay alive for as
    // long as its name is to be found.
    std::vector<std::pair<const engine::Image*, std::string>> names;
    // Kept apart from the log: clearing `calls` leaves it, and the next BeginFrame overwrites it.
    Color clearColor;

    // The expected pixel rectangles in the tests are worked out from this size, so changing it
    // changes them. Its centre is (360, 640).
    Vec2 OutputSize() const override { return {720.0f, 1280.0f}; }
    void BeginFrame(const Color& clear) override {
        clearColor = clear;
        calls.push_back({"begin", "", {}, {}, clear});
    }
    void DrawQuad(const engine::Image& image, const Rect& source, const Rect& dest,
                  const Color& tint, float rotation) override {
        calls.push_back({"quad", NameOf(image), source, dest, tint, rotation});
    }
    void DrawSliced(const engine::Image& image, const Rect& source, const engine::SpriteBorder&,
                    const Rect& dest, const Color& tint, float) override {
        calls.push_back({"sliced", NameOf(image), source, dest, tint});
    }
    void FillRect(const Rect& dest, const Color& color) override {
        calls.push_back({"fill", "", {}, dest, color});
    }
    void DrawText(const std::string& text, float, bool, const Color& color, const Rect& dest,
                  engine::TextAnchor, float) override {
        calls.push_back({"text", text, {}, dest, color});
    }
    bool ReadPixels(engine::Image&) override { return false; }

    // The first entry with the address wins. An unregistered image gives "?", which then shows up
    // as a mismatch in the compared sequence instead of failing here.
    std::string NameOf(const engine::Image& image) const {
        for (const auto& [ptr, name] : names)
            if (ptr == &image)
                return name;
        return "?";
    }
    // The `what` of every call of the given kind, in order.
    std::vector<std::string> Sequence(const std::string& kind = "") const {
        // The begin call is left out whatever `kind` is, and an empty `kind` lets all the others
        // through. A fill has no name, so it would add an empty string.
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.kind != "begin" && (kind.empty() || c.kind == kind))
                out.push_back(c.what);
        return out;
    }
};

// The test framework makes a new fixture for each test, so the world, the log and the pass start
// fresh. Settings made through static calls, such as reduced motion, are not part of it and have
// to be put back by the test.
class DrawPassTest : public ::testing::Test {
protected:
    // The image is 64 x 32 pixels at 32 pixels per unit, so an unscaled sprite is 2 x 1 units
    // around its centre. The name is registered here, before anything can draw the image.
    engine::SpritePtr MakeSprite(const std::string& name, engine::SpriteBorder border = {}) {
        auto image = std::make_shared<const engine::Image>(64, 32, 0xffffffffu);
        renderer.names.emplace_back(image.get(), name);
        return std::make_shared<engine::Sprite>(name, image, 32.0f, Vec2{0.5f, 0.5f}, border);
    }

    // The object and its image share the name, so the log tells which object a quad came from. The
    // component is returned for the test to adjust before drawing.
    engine::SpriteRenderer* AddSprite(const std::string& name, int order) {
        engine::GameObject* go = t.world.CreateGameObject(name);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = MakeSprite(name);
        sr->sortingOrder = order;
        return sr;
    }

    engine::Canvas* AddCanvas(const std::string& name, int order = 0) {
        engine::GameObject* go = t.world.CreateUIObject(name);
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortingOrder = order;
        return canvas;
    }

    // A centred UI element of the given size; its text (or image name) identifies it.
    engine::GameObject* AddLabel(const std::string& name, engine::Transform& parent,
                                 Vec2 size = {100, 100}) {
        engine::GameObject* go = t.world.CreateUIObject(name, &parent);
        // The box has to be wide enough for the name: a text that doesn't fit is drawn as its
        // layout breaks it and would no longer equal the name in the log. Longer names therefore
        // pass a larger size.
        go->rectTransform()->sizeDelta = size;
        go->AddComponent<engine::ui::Text>()->text = name;
        return go;
    }

    void AddCamera() {
        engine::GameObject* go = t.world.CreateGameObject("Camera");
        go->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 8.0f;
        camera->backgroundColor = Color::FromHex(0x1B1F3B);
    }

    test::TestWorld t;
    RecordingRenderer renderer;
    engine::DrawPass pass;
};

TEST_F(DrawPassTest, WorldSpritesBySortingOrderThenCreationOrderAndUiAfterThem) {
    AddCamera();
    // A canvas created first still draws after every world sprite.
    engine::Canvas* canvas = AddCanvas("Canvas");
    AddLabel("ui", canvas->transform());
    // Each name ends in its sorting order. Creation order differs from the expected order, and the
    // pairs a2/c2 and b0/e0 show that equal orders keep the order of creation.
    AddSprite("a2", 2);
    AddSprite("b0", 0);
    AddSprite("c2", 2);
    AddSprite("d-1", -1);
    AddSprite("e0", 0);
    // Two separate ways to be left out: an inactive object and a disabled component on an active
    // one.
    AddSprite("hidden", 0)->gameObject().SetActive(false);
    AddSprite("disabled", 0)->SetEnabled(false);

    pass.Draw(t.world, renderer);

    ASSERT_FALSE(renderer.calls.empty());
    EXPECT_EQ(renderer.calls.front().kind, "begin");
    EXPECT_EQ(renderer.clearColor, Color::FromHex(0x1B1F3B));
    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{"d-1", "b0", "e0", "a2", "c2", "ui"}));

    // A second frame draws the same, in the same order.
    renderer.calls.clear();
    pass.Draw(t.world, renderer);
    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{"d-1", "b0", "e0", "a2", "c2", "ui"}));
}

TEST_F(DrawPassTest, WorldSpritesAreMappedThroughTheCamera) {
    AddCamera(); // 8 units above and below the centre: 80 pixels per unit on 1280 pixels
    engine::SpriteRenderer* sr = AddSprite("tile", 0); // 64 x 32 pixels at 32 per unit: 2 x 1
    sr->transform().localPosition = {1.0f, -2.0f, 0.0f};
    sr->color = Color{1, 0, 0, 0.5f};
    engine::SpriteRenderer* sized = AddSprite("sized", 1);
    // An explicit size replaces the sprite's own 2 x 1 units, and the scale then multiplies it: 1
    // x 1 becomes 0.5 x 2 units, which is 40 x 160 pixels.
    sized->size = Vec2{1.0f, 1.0f};
    sized->transform().localScale = {0.5f, 2.0f, 1.0f};
    sized->transform().localRotation = 30.0f;

    pass.Draw(t.world, renderer);

    ASSERT_EQ(renderer.calls.size(), 3u);
    const auto& tile = renderer.calls[1];
    // Centred 80 pixels right of and 160 below the screen's centre, 2 x 1 units large.
    ExpectRect(tile.dest, Rect{360, 440, 160, 80});
    EXPECT_EQ(tile.color, (Color{1, 0, 0, 0.5f}));
    const auto& s = renderer.calls[2];
    // The rectangle is the unrotated one around the screen's centre; the rotation travels
    // separately, in the call's own argument.
    ExpectRect(s.dest, Rect{360 - 20, 640 - 80, 40, 160});
    EXPECT_FLOAT_EQ(s.rotation, 30.0f);
}

TEST_F(DrawPassTest, UiDrawsCanvasesByOrderAndEachInHierarchyOrder) {
    // Created first but with the higher order, so drawing canvases in creation order would fail
    // the test.
    engine::Canvas* top = AddCanvas("Top", 5);
    AddLabel("top", top->transform());
    engine::Canvas* canvas = AddCanvas("Canvas", 0);
    engine::Transform& root = canvas->transform();
    // Created in an order unlike the hierarchy's, which is what counts.
    engine::GameObject* q = AddLabel("Q", root);
    engine::GameObject* p = AddLabel("P", root);
    p->transform().SetAsFirstSibling();
    AddLabel("P/c2", p->transform());
    engine::GameObject* c1 = AddLabel("P/c1", p->transform());
    c1->transform().SetAsFirstSibling();
    AddLabel("Q/c", q->transform());

    pass.Draw(t.world, renderer);

    // Each parent comes before its children, and P's whole subtree before its sibling Q.
    EXPECT_EQ(renderer.Sequence(),
              (std::vector<std::string>{"P", "P/c1", "P/c2", "Q", "Q/c", "top"}));
    // No camera: the frame is cleared to black and only the UI is drawn.
    EXPECT_EQ(renderer.clearColor, (Color{0, 0, 0, 1}));
}

TEST_F(DrawPassTest, CanvasGroupsFadeTheirSubtreeAndAnAlphaOfZeroSkipsIt) {
    engine::Canvas* canvas = AddCanvas("Canvas");
    engine::GameObject* faded = AddLabel("faded", canvas->transform());
    faded->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::GameObject* child = AddLabel("faded/child", faded->transform(), {400, 100});
    child->GetComponent<engine::ui::Text>()->color = Color{1, 1, 1, 0.5f};
    engine::GameObject* hidden = AddLabel("hidden", canvas->transform());
    hidden->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    // Has no group of its own, so it can be missing from the log only because of its parent's
    // alpha.
    AddLabel("hidden/child", hidden->transform());
    AddLabel("after", canvas->transform());

    pass.Draw(t.world, renderer);

    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{"faded", "faded/child", "after"}));
    // The group fades its own object too, and its alpha multiplies the colour's: 1 x 0.5 = 0.5 for
    // the parent, 0.5 x 0.5 = 0.25 for the child. The later sibling stays at 1.
    EXPECT_FLOAT_EQ(renderer.calls[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(renderer.calls[2].color.a, 0.25f);
    EXPECT_FLOAT_EQ(renderer.calls[3].color.a, 1.0f);
}

TEST_F(DrawPassTest, UiRectsAreScaledToScreenPixelsAndFillAmountCutsTheWidth) {
    engine::Canvas* canvas = AddCanvas("Canvas"); // 1080 x 1920 units on 720 x 1280 pixels
    auto addImage = [&](const std::string& name, engine::SpritePtr sprite,
                        engine::ui::Image::Type type) {
        engine::GameObject* go = t.world.CreateUIObject(name, &canvas->transform());
        // At 720 / 1080 = 2/3 pixel per unit this is 360 x 640 pixels, and centring puts its
        // corner at (180, 320).
        go->rectTransform()->sizeDelta = {540, 960};
        auto* image = go->AddComponent<engine::ui::Image>();
        image->sprite = std::move(sprite);
        image->type = type;
        image->fillAmount = 0.5f;
        return image;
    };
    addImage("simple", MakeSprite("simple"), engine::ui::Image::Type::Simple);
    addImage("sliced", MakeSprite("sliced", {8, 8, 8, 8}), engine::ui::Image::Type::Sliced);
    // Without a sprite there is no image to draw, so a plain fill is expected.
    addImage("flat", nullptr, engine::ui::Image::Type::Simple);
    addImage("empty", MakeSprite("empty"), engine::ui::Image::Type::Simple)->fillAmount = 0.0f;

    pass.Draw(t.world, renderer);

    // The begin call and three images; the one with a fill amount of 0 makes no call at all.
    ASSERT_EQ(renderer.calls.size(), 4u);
    // The full rectangle would be {180, 320, 360, 640}; half of it is shown, from the left.
    const Rect half{180, 320, 180, 640};
    EXPECT_EQ(renderer.calls[1].kind, "quad");
    ExpectRect(renderer.calls[1].dest, half);
    // The source is cut by the same half as the destination, 32 of 64 pixels, so the visible part
    // is not squeezed.
    ExpectRect(renderer.calls[1].source, Rect{0, 0, 32, 32});
    EXPECT_EQ(renderer.calls[2].kind, "sliced");
    ExpectRect(renderer.calls[2].dest, half);
    EXPECT_EQ(renderer.calls[3].kind, "fill");
    ExpectRect(renderer.calls[3].dest, half);
}

TEST_F(DrawPassTest, PreserveAspectAndRawImagesFitTheirRects) {
    engine::Canvas* canvas = AddCanvas("Canvas");
    engine::GameObject* go = t.world.CreateUIObject("fit", &canvas->transform());
    go->rectTransform()->sizeDelta = {300, 300};
    auto* image = go->AddComponent<engine::ui::Image>();
    image->sprite = MakeSprite("wide"); // 2:1
    image->preserveAspect = true;
    // Handed over by address, so it has to live until the draw is done.
    engine::Image picture(10, 10);
    renderer.names.emplace_back(&picture, "picture");
    engine::GameObject* raw = t.world.CreateUIObject("raw", &canvas->transform());
    raw->rectTransform()->sizeDelta = {150, 300};
    raw->AddComponent<engine::ui::RawImage>()->texture = &picture;

    pass.Draw(t.world, renderer);

    ASSERT_EQ(renderer.calls.size(), 3u);
    // 300 units are 200 pixels, and a 2:1 image in that square keeps the full width and gets half
    // the height, centred: 640 - 50 = 590.
    ExpectRect(renderer.calls[1].dest, Rect{260, 590, 200, 100});
    EXPECT_EQ(renderer.calls[2].what, "picture");
    // The raw image fills its 100 x 200 pixels although the picture is square: it is stretched,
    // not fitted.
    ExpectRect(renderer.calls[2].dest, Rect{310, 540, 100, 200});
    ExpectRect(renderer.calls[2].source, Rect{0, 0, 10, 10});
}

// A burst draws its live particles as quads at its sorting order, bounces them on its floor
// (one report per hit) and stops drawing once they have all faded; a count above the burst's
// room is clamped, not overrun.
TEST_F(DrawPassTest, ParticleBurstsDrawTheirLiveParticlesBounceAndEnd) {
    AddCamera();
    AddSprite("under", 0);
    engine::GameObject* go = t.world.CreateGameObject("Burst");
    auto* burst = go->AddComponent<engine::ParticleBurst>();
    burst->sprite = MakeSprite("shard");
    burst->count = engine::ParticleBurst::MAX_PARTICLES + 5;
    burst->sortingOrder = 5;
    burst->floorY = -1.0f;
    int hits = 0;
    // Refers to a local of this test, so the burst must not be stepped after the body ends.
    burst->onCollision = [&hits] { ++hits; };
    AddSprite("over", 9);

    burst->Play();
    // All particles are alive right after Play, before any step, and the five beyond the limit are
    // dropped.
    EXPECT_EQ(burst->aliveCount(), engine::ParticleBurst::MAX_PARTICLES);
    pass.Draw(t.world, renderer);
    const std::vector<std::string> drawn = renderer.Sequence("quad");
    // The burst's particles plus the two sprites. With order 5 the particles belong between
    // "under" at 0 and "over" at 9.
    ASSERT_EQ(drawn.size(), engine::ParticleBurst::MAX_PARTICLES + 2u);
    EXPECT_EQ(drawn.front(), "under");
    EXPECT_EQ(drawn.back(), "over");

    // Runs a quarter longer than the nominal lifetime, counted at 60 steps a second, and two steps
    // more: a lifetime of 1 gives 75 + 2 = 77 steps.
    t.Step(static_cast<int>(burst->lifetime * 1.25f * 60.0f) + 2);
    EXPECT_GT(hits, 0);
    EXPECT_FALSE(burst->isPlaying());
    renderer.calls.clear();
    pass.Draw(t.world, renderer);
    EXPECT_EQ(renderer.Sequence("quad"), (std::vector<std::string>{"under", "over"}));
}

// With reduced motion no shard is drawn, but the burst runs on unseen: its floor hits, and the
// sounds they make, are the same as when it is seen.
TEST_F(DrawPassTest, ReducedMotionDrawsNoParticlesButTheBurstRunsOn) {
    AddCamera();
    AddSprite("under", 0);
    int hits[2] = {0, 0};
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        engine::Motion::SetReduced(reduced);
        // Seeded again in each round, so both bursts get the same random numbers and their floor
        // hits can be compared exactly.
        engine::Random::Seed(5);
        engine::GameObject* go = t.world.CreateGameObject("Burst");
        auto* burst = go->AddComponent<engine::ParticleBurst>();
        burst->sprite = MakeSprite("shard");
        burst->floorY = -1.0f;
        int& counted = hits[reduced ? 1 : 0];
        burst->onCollision = [&counted] { ++counted; };
        burst->Play();
        renderer.calls.clear();
        pass.Draw(t.world, renderer);
        EXPECT_EQ(renderer.Sequence("quad").size(), reduced ? 1u : 1u + burst->count);
        t.Step(static_cast<int>(burst->lifetime * 1.25f * 60.0f) + 2);
        // This round's burst is destroyed and the world stepped once more before the next round,
        // so that its particles don't count in the other round's quads.
        t.world.Destroy(go);
        t.Step();
    }
    // The setting outlasts the fixture, so it is put back for the tests that follow. The loop uses
    // only checks that don't return early, which keeps this line reached after a failure.
    engine::Motion::SetReduced(false);
    // Without this, two bursts that never touch the floor would pass the comparison as 0 == 0.
    EXPECT_GT(hits[0], 0);
    EXPECT_EQ(hits[1], hits[0]);
}

TEST_F(DrawPassTest, WorldLayerTakesTheUpperWorldItemsToItsPlaceInTheUi) {
    AddCamera();
    engine::Canvas* canvas = AddCanvas("Canvas");
    AddLabel("under the layer", canvas->transform(), {600, 100});
    engine::GameObject* layerObject = t.world.CreateUIObject("Layer", &canvas->transform());
    // The limit is inclusive: "text" at exactly 30 moves into the layer, "board" at 2 stays below
    // the UI. Within the layer the sorting order still holds, so "text" precedes "lifted" although
    // it is created later.
    layerObject->AddComponent<engine::ui::WorldLayer>()->fromSortingOrder = 30;
    AddLabel("over the layer", canvas->transform(), {600, 100});
    AddSprite("board", 2);
    AddSprite("lifted", 36);
    AddSprite("text", 30);

    pass.Draw(t.world, renderer);
    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{"board", "under the layer", "text",
                                                             "lifted", "over the layer"}));
    layerObject->SetActive(false);
    renderer.calls.clear();
    pass.Draw(t.world, renderer);
    // With the layer inactive the upper items are not lost: they return to the world's pass, ahead
    // of the whole UI.
    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{"board", "text", "lifted",
                                                             "under the layer", "over the layer"}));
}

} // namespace

namespace {

// A text too long for its box reaches the renderer as laid out: on more lines, not as given.
TEST_F(DrawPassTest, ALabelTooLongForItsBoxIsDrawnAsItsLayoutSays) {
    AddCamera();
    engine::Canvas* canvas = AddCanvas("Canvas");
    engine::GameObject* label = AddLabel("a label of many words", canvas->transform(), {160, 200});
    const engine::TextFit& fit = label->GetComponent<engine::ui::Text>()->Fitted();
    // If the text fitted on one line, the comparison below would pass without showing anything
    // about wrapping, so the test stops here.
    ASSERT_GT(fit.lines, 1);
    pass.Draw(t.world, renderer);
    // All the lines arrive in a single text call, as one string.
    EXPECT_EQ(renderer.Sequence(), (std::vector<std::string>{fit.text}));
}

} // namespace
