/*
 * Loads the tutorial steps, hands them out one by one and points the player at the move to make.
 * Configure fills the queue with the steps that pass ParseStep, and GetTutorial moves the front
 * one into m_Current and returns a pointer to it. Show then frames the target and ShowAnimation
 * loops a hand between the block and that frame, so Show has to come first. Positions arrive in
 * world units and pass through WorldToCanvas before the layout gets them. Hide takes down the
 * layout and stops its tweens.
 */
#include "tutorial/TutorialController.h"

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "board/SavedBoardReader.h"
#include "foundation/Consts.h"
#include "foundation/JsonRead.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ui/Image.h"
#include "platform/res/Resources.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"
#include "tutorial/TutorialSpotlight.h"

namespace Orvo {
namespace {

// The glow swings between full alpha and this value; one way takes GLOW_PULSE_SECONDS, so a full
// pulse lasts 1.6 s.
constexpr float GLOW_LOW_ALPHA = 0.25f;
constexpr float GLOW_PULSE_SECONDS = 0.8f;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(active);
}

} // namespace

// Resetting m_Current destroys the step last handed out, so a pointer from GetTutorial must not be
// used after this.
void TutorialController::ReleaseFields() {
    m_TutorialLayout.Reset();
    m_HighlightRectTrans.Reset();
    m_HandRectTrans.Reset();
    m_BlockSpotRectTrans.Reset();
    m_HighlightGlow.Reset();
    m_LayoutGroup.Reset();
    m_TutorialQueue.clear();
    m_Current.reset();
}

std::optional<TutorialData> TutorialController::LoadStep(std::string_view resourceName) {
    std::optional<std::string_view> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        Logger::e("Tutorial: step " + std::string(resourceName) +
                  " skipped: there is no such resource");
        return std::nullopt;
    }
    return ParseStep(*text, resourceName);
}

// The first rule a document breaks is logged with its reason and gives an empty result. A returned
// step therefore has a board that passed validation, at least one block to place and at least one
// target cell, each on the board and listed once.
std::optional<TutorialData> TutorialController::ParseStep(std::string_view text,
                                                          std::string_view name) {
    auto skip = [name](const std::string& why) -> std::optional<TutorialData> {
        Logger::e("Tutorial: step " + std::string(name) + " skipped: " + why);
        return std::nullopt;
    };
    // Parts of the document are moved into the step, never copied: a copy recurses once per
    // level of nesting.
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // The last argument of parse turns exceptions off, so malformed text comes back as a discarded
    // value instead of a throw.
    if (root.is_discarded())
        return skip("it is not JSON");
    if (!root.is_object())
        return skip("it is not a JSON object");

    TutorialData step;
    // A step without "board" fills no cell; it plays on the board as it is.
    auto board = root.find("board");
    step.boardData = board == root.end() ? nlohmann::json::object() : std::move(*board);
    std::string error;
    if (!ValidateSavedBoard(step.boardData, error))
        return skip("\"board\": " + error);

    // The tray must offer a block, or the step could never be completed.
    auto blocks = root.find("blocks");
    if (blocks == root.end() || !blocks->is_object())
        return skip("\"blocks\" is not an object");
    // The name occurs twice in the document: an outer "blocks" object that holds an inner "blocks"
    // array of tray slots.
    auto slots = blocks->find("blocks");
    if (slots == blocks->end() || !slots->is_array())
        return skip("\"blocks\" has no \"blocks\" array");
    // One slot with a non-empty "id" is enough; the others may be blank. [{"id": ""}, {"id": "a"}]
    // passes, [{"id": ""}] does not.
    const bool offers = std::any_of(slots->begin(), slots->end(), [](const nlohmann::json& e) {
        if (!e.is_object())
            return false;
        auto id = e.find("id");
        return id != e.end() && id->is_string() && !id->get_ref<const std::string&>().empty();
    });
    if (!offers)
        return skip("it offers no block");
    // `slots` points into this object, so the move has to come after its last use.
    step.blockData = std::move(*blocks);

    // Drops are accepted only on exactly these cells: each must be a distinct board cell.
    auto targets = root.find("targetPositions");
    if (targets == root.end() || !targets->is_array())
        return skip("\"targetPositions\" is not an array");
    for (const nlohmann::json& entry : *targets) {
        if (!entry.is_object())
            return skip("a target position is not an object");
        auto x = entry.find("coordX");
        auto y = entry.find("coordY");
        // Both members are checked before they are read below, so a missing value, a string or a
        // fraction such as 2.5 ends the step here.
        if (x == entry.end() || y == entry.end() || !json::IsInt32(*x) || !json::IsInt32(*y))
            return skip("a target position lacks integer \"coordX\" and \"coordY\"");
        GridCoordinate c{json::MemberInt(entry, "coordX"), json::MemberInt(entry, "coordY")};
        // Coordinates count from 0, so the last valid one is GRID_SIZE - 1.
        if (c.x < 0 || c.x >= Board::GRID_SIZE || c.y < 0 || c.y >= Board::GRID_SIZE)
            return skip("a target position is off the board");
        if (std::find(step.targetPositions.begin(), step.targetPositions.end(), c) !=
            step.targetPositions.end())
            return skip("a target position is listed twice");
        step.targetPositions.push_back(c);
    }
    if (step.targetPositions.empty())
        return skip("it has no target positions");
    return step;
}

// Starts the tutorial over: the layout and hand are hidden, the old queue is dropped and numbering
// begins again.
void TutorialController::Configure() {
    HideAnimation();
    SetActive(m_TutorialLayout, false);
    m_TutorialQueue.clear();
    // The step handed out last stays alive: the game manager may still point at it.
    m_CurrentStep = 0;
    m_HandedOut = 0;
    // Once the tutorial has been shown the queue stays empty, and the first GetTutorial returns
    // null.
    if (PrefsUtils::GetBool(Consts::PREFS_SHOWN_TUTORIAL, false))
        return;
    // A step that fails to load leaves no gap in the numbering: if the second of three is skipped,
    // the other two are handed out as steps 1 and 2.
    for (const char* name : TUTORIAL_FILE_NAME_LIST)
        if (std::optional<TutorialData> step = LoadStep(name))
            m_TutorialQueue.push_back(std::move(*step));
}

// The pointer is owned here and holds only until the next call, which replaces the step or, when
// the queue is empty, drops it and returns null.
const TutorialData* TutorialController::GetTutorial() {
    if (m_TutorialQueue.empty()) {
        m_Current.reset();
        m_CurrentStep = 0;
        return nullptr;
    }
    // The step is moved out before pop_front destroys the queue's element.
    m_Current = std::make_unique<TutorialData>(std::move(m_TutorialQueue.front()));
    m_TutorialQueue.pop_front();
    m_CurrentStep = ++m_HandedOut;
    return m_Current.get();
}

bool TutorialController::isShown() const {
    engine::GameObject* layout = m_TutorialLayout.Get();
    return layout && layout->activeSelf();
}

engine::RectTransform*
TutorialController::Rect(const engine::Ref<engine::GameObject>& object) const {
    engine::GameObject* go = object.Get();
    return go ? go->rectTransform() : nullptr;
}

// Climbs from the hand, then from the highlight frame, to the nearest object that carries a
// canvas, starting with the object itself. The main canvas is used if neither climb finds one.
const engine::Canvas* TutorialController::FindCanvas() const {
    for (const engine::Ref<engine::GameObject>* object : {&m_HandRectTrans, &m_HighlightRectTrans})
        if (engine::GameObject* go = object->Get())
            for (engine::Transform* t = &go->transform(); t; t = t->parent())
                if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>())
                    return canvas;
    return engine::Canvas::Main();
}

// Goes from world to screen pixels and from there to canvas units, using the canvas's own screen
// size for the first step. Without a camera or a canvas the position comes back unchanged.
engine::Vec2 TutorialController::WorldToCanvas(engine::Vec2 world) const {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Canvas* canvas = FindCanvas();
    if (!camera || !canvas)
        return world;
    engine::Vec3 pixel = camera->WorldToScreenPoint({world.x, world.y, 0.0f}, canvas->screenSize());
    return canvas->ScreenToCanvas(pixel.xy());
}

// Used for sizes, where WorldToCanvas is for positions. At 100 pixels per world unit and a scale
// factor of 2 the result is 50. The fallback of 1 also keeps a zero scale factor out of the
// division.
float TutorialController::CanvasUnitsPerWorldUnit() const {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Canvas* canvas = FindCanvas();
    if (!camera || !canvas || canvas->scaleFactor() <= 0.0f)
        return 1.0f;
    return camera->PixelsPerUnit(canvas->screenSize().y) / canvas->scaleFactor();
}

void TutorialController::RefreshSpotlight() const {
    if (engine::GameObject* layout = m_TutorialLayout.Get())
        if (auto* spotlight = layout->GetComponent<TutorialSpotlight>())
            spotlight->Refresh();
}

// `targetPos` is in world units, but `width` and `height` go to the frame unconverted and must
// already be in canvas units.
void TutorialController::Show(engine::Vec2 targetPos, float width, float height) {
    engine::GameObject* layout = m_TutorialLayout.Get();
    // Read before the layout is activated; afterwards it would be true for any existing layout and
    // the fade-in would never run.
    const bool wasShown = isShown();
    if (layout)
        layout->SetActive(true);
    if (engine::RectTransform* frame = Rect(m_HighlightRectTrans)) {
        engine::Vec2 at = WorldToCanvas(targetPos);
        frame->SetPosition({at.x, at.y, 0.0f});
        frame->sizeDelta = {width, height};
    }
    // The spot over the tray is lit once the hand points at the block.
    SetActive(m_BlockSpotRectTrans, false);
    // The fade runs only when the layout was hidden. A call while it is already on screen moves
    // the frame without a blink.
    if (engine::CanvasGroup* group = m_LayoutGroup.Get(); group && !wasShown) {
        engine::Tweens::KillTarget(*group);
        group->alpha = 0.0f;
        engine::RenderTweens::Alpha(*group, 1.0f, FADE_IN_SECONDS);
    }
    if (engine::ui::Image* glow = m_HighlightGlow.Get()) {
        // The pulse below repeats without end, so the one from an earlier call is removed first;
        // otherwise the two would both drive the alpha.
        engine::Tweens::KillTarget(*glow);
        glow->color.a = 1.0f;
        engine::RenderTweens::Alpha(*glow, GLOW_LOW_ALPHA, GLOW_PULSE_SECONDS)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    RefreshSpotlight();
}

// A fade-in may be cut off halfway, so its tween is killed and the alpha is put back to full.
void TutorialController::Hide() {
    HideAnimation();
    SetActive(m_TutorialLayout, false);
    if (engine::CanvasGroup* group = m_LayoutGroup.Get()) {
        engine::Tweens::KillTarget(*group);
        group->alpha = 1.0f;
    }
    if (engine::ui::Image* glow = m_HighlightGlow.Get())
        engine::Tweens::KillTarget(*glow);
}

// The hand's loop is found by its tag, so this also works when none is running.
void TutorialController::HideAnimation() {
    engine::Tweens::Kill(HAND_ANIMATION_TAG);
    m_HandSequence = {};
    SetActive(m_HandRectTrans, false);
}

// Can be called again for another block: the old loop is killed before the hand is put back at
// rest, or both would move it.
void TutorialController::ShowAnimation(engine::Vec2 blockPosition) {
    engine::Tweens::Kill(HAND_ANIMATION_TAG);
    m_HandSequence = {};
    engine::RectTransform* hand = Rect(m_HandRectTrans);
    if (!hand)
        return;
    hand->gameObject().SetActive(true);

    // The offset is in world units, so it is added before the conversion to the canvas.
    const engine::Vec2 rest = blockPosition + HAND_REST_OFFSET;
    const engine::Vec2 restOnCanvas = WorldToCanvas(rest);
    const engine::Vec2 blockOnCanvas = WorldToCanvas(blockPosition);
    hand->SetPosition({restOnCanvas.x, restOnCanvas.y, 0.0f});
    hand->localScale = engine::Vec3::One() * HAND_REST_SCALE;

    if (engine::RectTransform* spot = Rect(m_BlockSpotRectTrans)) {
        spot->gameObject().SetActive(true);
        // The spot's size is given in world units and scaled to the canvas, so it keeps its
        // proportion to the board at other resolutions.
        spot->sizeDelta = BLOCK_SPOT_SIZE * CanvasUnitsPerWorldUnit();
        spot->SetPosition({blockOnCanvas.x, blockOnCanvas.y, 0.0f});
    }
    RefreshSpotlight();

    engine::RectTransform* frame = Rect(m_HighlightRectTrans);
    // Without a frame, the hand's own resting place stands in, and the loop then runs between the
    // block and there.
    const engine::Vec3 framePosition = frame ? frame->position() : hand->position();
    using engine::Tweens;
    // The hand goes to the block, presses, moves to the frame, lets go and returns. It ends with
    // the position and scale it started with, so each restart joins on without a jump. The frame's
    // position was read once above, so moving the frame later calls for a new ShowAnimation.
    m_HandSequence =
        Tweens::NewTimeline()
            .Append(Tweens::Move(*hand, {blockOnCanvas.x, blockOnCanvas.y, 0.0f},
                                 HAND_TO_BLOCK_SECONDS))
            .Append(Tweens::Scale(*hand, HAND_PRESS_SCALE, HAND_PRESS_SECONDS)
                        .SetEase(engine::Ease::OutBack))
            .Append(Tweens::Move(*hand, {framePosition.x, framePosition.y, 0.0f},
                                 HAND_TO_FRAME_SECONDS))
            .Append(Tweens::Scale(*hand, HAND_REST_SCALE, HAND_RELEASE_SECONDS)
                        .SetEase(engine::Ease::OutBack))
            .Append(Tweens::Move(*hand, {restOnCanvas.x, restOnCanvas.y, 0.0f}, HAND_BACK_SECONDS))
            .SetLoops(-1, engine::LoopType::Restart)
            .SetId(HAND_ANIMATION_TAG);
}

} // namespace Orvo
