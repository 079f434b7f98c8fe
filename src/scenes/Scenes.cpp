/*
 * Builds the object trees of the scenes and registers the builders with the world by name. The
 * play scene is put together in one pass: objects are created, their components are wired to each
 * other through public fields, and the game manager receives its references last, once they all
 * exist. Sprites, prefabs and colour tables come from GameData and are mostly handed over by
 * address, so the scene relies on that shared data outliving it. The order of creation matters,
 * because later steps use objects made earlier and the mirroring for right-to-left languages must
 * see the complete canvas.
 */
#include "scenes/Scenes.h"

#include "ads/AdsLayout.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "content/GameSprites.h"
#include "content/UiBuilder.h"
#include "foundation/Preload.h"
#include "game/GameManager.h"
#include "input/ActionInput.h"
#include "input/FocusRing.h"
#include "input/PlayerInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/World.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/EventSystem.h"
#include "platform/pool/PoolWarmer.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "platform/text/Locale.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameData.h"
#include "scenes/MirrorLayout.h"
#include "score/ScoreController.h"
#include "screenmgr/CanvasResize.h"
#include "screenmgr/MultipleResolutionCamera.h"
#include "screenmgr/ScreenManager.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUILoading.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/HomeAndGameOverLayout.h"
#include "screens/MenuBar.h"
#include "screens/MenuLayout.h"
#include "screens/SaveNotice.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialLayer.h"

namespace Orvo::app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Only a string of seven characters beginning with '#' is parsed; a missing key or another length
// gives the fallback. "#1B1F3B" loses its '#' and is read in base 16 as 0x1B1F3B.
Color Hex(const nlohmann::json& j, const char* key, uint32_t fallback) {
    std::string text = j.value(key, "");
    unsigned v = fallback;
    if (text.size() == 7 && text[0] == '#')
        v = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    return Color::FromHex(v);
}

// Reads no GameData, so building this scene does not itself set off the reading of the designer
// data.
void BuildStartup(engine::World& world) {
    world.CreateGameObject("Preload")->AddComponent<Preload>();
}

// The object must have a rectangle transform, as those made with CreateUIObject do; the pointer is
// dereferenced without a test.
engine::RectTransform& Rect(GameObject* go) {
    return *go->rectTransform();
}

void BuildSound(engine::World& world) {
    GameObject* go = world.CreateGameObject("SoundManager");
    auto* sound = go->AddComponent<SoundManager>();
    // Puts each source on its own child of the SoundManager object, so music, effects and voices
    // have separate loop settings and volumes.
    auto source = [&](const char* name, bool loop, float volume) {
        auto* s =
            world.CreateGameObject(name, &go->transform())->AddComponent<engine::AudioSource>();
        s->SetLoop(loop);
        s->SetVolume(volume);
        return s;
    };
    sound->m_BackgroundSource = source("Music", true, 0.45f);
    sound->m_SFXSource = source("Effects", false, 0.9f);
    sound->m_BackupSFXSource = source("Voices", false, 0.8f);
    using engine::SoundBank;
    sound->m_BackgroundClip = SoundBank::Get("background");
    sound->m_ClickClip = SoundBank::Get("click");
    sound->m_PlacedBlockClip = SoundBank::Get("place");
    sound->m_PlacedFailedClip = SoundBank::Get("place_fail");
    sound->m_BreakBlockClip = SoundBank::Get("break_1");
    // The first entry is the same clip as the single break sound set above. The order of the names
    // is the order of the array.
    for (const char* name : {"break_1", "break_2", "break_3", "break_4", "break_5"})
        sound->m_BreakMultipleBlocksClipArray.push_back(SoundBank::Get(name));
    for (const char* name : {"praise_1", "praise_2", "praise_3"})
        sound->m_VoiceClipArray.push_back(SoundBank::Get(name));
    // The high score has no clip of its own: it shares the third praise.
    sound->m_HighscoreClip = SoundBank::Get("praise_3");
    sound->m_LoseClip = SoundBank::Get("lose");
    sound->m_BrokenBlockCollisionClip = SoundBank::Get("collision");
    sound->m_SpinClip = SoundBank::Get("spin");
}

// Everything is created here in dependency order. The manager object comes early, but its links to
// the board, tray, input and screens are filled only at the end.
void BuildGamePlay(engine::World& world) {
    // If the data was not prepared beforehand, this call builds whatever is left before it
    // returns.
    const GameData& data = GameData::Get();
    // The sections taken with [] below must exist in the data: a const json object cannot insert a
    // missing key. The fallbacks given to value() cover only single entries inside a section.
    const nlohmann::json& layout = data.layout;

    GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject->transform().localPosition = {0, 0, -10};
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = Hex(layout["camera"], "background", 0x1B1F3B);
    cameraObject->AddComponent<MultipleResolutionCamera>()->m_Camera = camera;

    GameObject* managerObject = world.CreateGameObject("GameManager");
    auto* gm = managerObject->AddComponent<GameManager>();
    gm->m_GridElementTypeConfigures = &data.colors;
    BuildSound(world);
    auto* eventSystem = world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();

    // The board on its carrier, with a frame behind the cells.
    GameObject* carrier = world.CreateGameObject("Grid");
    GameObject* boardObject = world.CreateGameObject("Board", &carrier->transform());
    auto* board = boardObject->AddComponent<Board>();
    const float margin = layout["board"].value("frameMargin", 0.22f);
    auto* frame = world.CreateGameObject("Frame", &boardObject->transform())
                      ->AddComponent<engine::SpriteRenderer>();
    frame->sprite = GameSprites::Get().Get("panel");
    frame->sliced = true;
    // The margin is added on both sides: with the fallback of 0.22 the frame measures 8 + 0.44 =
    // 8.44 units each way.
    frame->size = Vec2{8.0f + 2 * margin, 8.0f + 2 * margin};
    frame->color = Hex(layout["board"], "frameColor", 0x262B52);
    frame->sortingOrder = 0;
    board->m_Container = world.CreateGameObject("Cells", &boardObject->transform());
    board->m_GridElementPrefab = &data.cellPrefab;
    board->m_GridElementTypeConfigures = &data.colors;
    // Pools are filled over the first frames of the loading screen: three of every block
    // kind (a tray can offer one kind three times) and, as a break effect stays out for five
    // seconds, enough of each colour for four full lines of that colour in that time.
    auto* warmer = world.CreateGameObject("PoolWarmer")->AddComponent<engine::PoolWarmer>();
    for (const auto& prefab : data.blockPrefabs)
        warmer->Add(*prefab, BlockSpawner::SLOT_COUNT);
    // Both ends are included, and the type's number is the index into effectPrefabs, so that list
    // needs an entry for every play type.
    for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t)
        warmer->Add(*data.effectPrefabs[static_cast<size_t>(t)], 32);

    // The tray: three spawning positions, each with its tagged hit area.
    GameObject* spawnerObject = world.CreateGameObject("Spawner");
    const nlohmann::json& tray = layout["tray"];
    // The same entry also sets m_ShownY below. The two must agree, or the tray would be built at a
    // different height from the one the spawner takes as its shown position.
    spawnerObject->transform().localPosition = {0, tray.value("shownY", -6.13f), 0};
    auto* spawner = spawnerObject->AddComponent<BlockSpawner>();
    spawner->m_BlockContainer = spawnerObject;
    spawner->m_Configures = &data.blocks;
    spawner->m_Board = board;
    spawner->m_GridElementTypeConfigures = &data.colors;
    spawner->m_ShownY = tray.value("shownY", -6.13f);
    // Reads one number of a json array and falls back if the value is no array, is too short or
    // holds something else there. A hitArea of [2.5] gives a hit box of 2.5 by 3.
    auto number = [](const nlohmann::json& array, size_t i, float fallback) {
        return array.is_array() && i < array.size() && array[i].is_number() ? array[i].get<float>()
                                                                            : fallback;
    };
    Vec2 hit{number(tray["hitArea"], 0, 3.0f), number(tray["hitArea"], 1, 3.0f)};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot =
            world.CreateGameObject("Slot " + std::to_string(i + 1), &spawnerObject->transform());
        // The data must list at least three slots; the fallbacks guard only the two coordinates
        // within a slot.
        const auto& p = tray["slots"][static_cast<size_t>(i)];
        slot->transform().localPosition = {number(p, 0, 0.0f), number(p, 1, 0.0f), 0};
        // The tag and the place in m_SpawningPositions come from the same index, which is what
        // ties a touched area to its spawning position. Adding or reordering slots means changing
        // the tag array alike.
        slot->SetTag(PlayerInput::SELECTION_AREA_TAGS[i]);
        slot->AddComponent<engine::BoxCollider2D>()->size = hit;
        spawner->m_SpawningPositions.emplace_back(slot);
    }

    auto* input = world.CreateGameObject("PlayerInput")->AddComponent<PlayerInput>();
    input->m_MainCamera = camera;
    input->m_EventSystem = eventSystem;

    // The UI canvas: scores in the safe area, the loading overlay on top.
    GameObject* canvasObject = world.CreateUIObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<ScreenMgr::CanvasResize>();
    canvasObject->AddComponent<ScreenMgr::ScreenManager>();
    GameObject* safe = world.CreateUIObject("SafeArea", &canvasObject->transform());
    Rect(safe).Stretch();
    const nlohmann::json& labels = layout["scoreLabels"];
    auto* current = ui::Label(ui::Rect(world, "Score", safe->transform(), {0.5f, 1.0f},
                                       {0, labels.value("currentY", -250.0f)}, {700, 170}),
                              "0", labels.value("currentSize", 120.0f), true, Color::White(),
                              engine::TextAnchor::MiddleCenter);
    GameObject* best =
        ui::Rect(world, "HighScore", safe->transform(), {0.0f, 1.0f},
                 {labels.value("highX", 40.0f) + 30, labels.value("highY", -60.0f)}, {60, 60});
    // With the pivot on its left edge, the star begins at highX + 30: 70 units from the left with
    // the fallback, reaching to 130. The text hangs on the star's right edge with a gap of 14, so
    // it starts at 144 and grows away from the star.
    Rect(best).pivot = {0.0f, 0.5f};
    auto* star = best->AddComponent<engine::ui::Image>();
    star->sprite = GameSprites::Get().Get("icon_star");
    star->color = Color::FromHex(0xF6C531);
    // The star is only a picture, so it is kept from catching touches.
    star->raycastTarget = false;
    GameObject* bestTextObject =
        ui::Rect(world, "HighScoreText", best->transform(), {1.0f, 0.5f}, {14, 0}, {400, 70});
    Rect(bestTextObject).pivot = {0.0f, 0.5f};
    auto* bestText = ui::Label(bestTextObject, "0", labels.value("highSize", 46.0f), true,
                               Color::FromHex(0xF6C531), engine::TextAnchor::MiddleLeft);

    GameObject* scoreObject = world.CreateGameObject("ScoreController");
    auto* score = scoreObject->AddComponent<ScoreController>();
    score->m_CurrentScoreText = current;
    score->m_HighScoreText = bestText;
    score->m_ScorePrefab = &data.scorePrefab;
    score->m_HighlightTextPrefab = &data.praisePrefab;
    // The controller measures score and praise positions from this object's place; without it, it
    // would take the world origin as the centre.
    score->m_Board = boardObject;
    // All three praise levels share one picture, so only the word drawn over it tells them apart.
    score->m_CoolSprite = score->m_GoodSprite = score->m_ExcellentSprite =
        GameSprites::Get().Get("icon_star");

    // Home and game over, then the menu bar (it takes the score labels into itself) and the
    // popups drawn over those screens.
    auto* home = world.CreateGameObject("Home")->AddComponent<GUIHome>();
    auto* gameOver = world.CreateGameObject("GameOver")->AddComponent<GUIGameOver>();
    BuildHomeAndGameOver(world, safe->transform(), canvasObject->transform(), *home, *gameOver);
    auto* menu = world.CreateUIObject("MenuBar", &safe->transform())->AddComponent<MenuBar>();
    auto* rating = world.CreateGameObject("Rating")->AddComponent<GUIRating>();
    auto* quit = world.CreateGameObject("Quit")->AddComponent<GUIQuit>();
    BuildMenuAndPopups(world, safe->transform(), canvasObject->transform(), *menu, *rating, *quit);
    // Set here rather than with the rest of the game-over screen, because the popup did not exist
    // yet when that screen was built.
    gameOver->m_QuitPopup = quit;

    // The tutorial's layer draws over the play UI and under the loading overlay, which is
    // still up while the first step is set.
    auto* tutorial = world.CreateGameObject("Tutorial")->AddComponent<TutorialController>();
    BuildTutorialLayer(world, canvasObject->transform(), *tutorial);

    GameObject* loadingObject = world.CreateUIObject("Loading", &canvasObject->transform());
    Rect(loadingObject).Stretch();
    // The component sits on the parent while its container is the child overlay, so the visible
    // part is a separate object from the one that carries the component.
    auto* loading = loadingObject->AddComponent<GUILoading>();
    GameObject* overlay = world.CreateUIObject("Overlay", &loadingObject->transform());
    Rect(overlay).Stretch();
    // The overlay takes the colour the camera has now; the background entry of the layout thus
    // sets both.
    overlay->AddComponent<engine::ui::Image>()->color = camera->backgroundColor;
    ui::Label(ui::Rect(world, "Title", overlay->transform(), {0.5f, 0.5f}, {0, 220}, {900, 200}),
              engine::Tr("Tilvara"), 150, true, Color::White(), engine::TextAnchor::MiddleCenter);
    auto* tagline = ui::Label(
        ui::Rect(world, "Tagline", overlay->transform(), {0.5f, 0.5f}, {0, 90}, {900, 80}),
        engine::Tr("fill a line, clear the board"), 46, false, Color::White(),
        engine::TextAnchor::MiddleCenter);
    tagline->color = Color::FromHex(0xA9B1D6);
    GameObject* barBack =
        ui::Rect(world, "Bar", overlay->transform(), {0.5f, 0.5f}, {0, -60}, {640, 40});
    auto* back = barBack->AddComponent<engine::ui::Image>();
    back->sprite = GameSprites::Get().Get("panel");
    back->type = engine::ui::Image::Type::Sliced;
    back->color = Color::FromHex(0x2E3466);
    GameObject* fillObject = world.CreateUIObject("Fill", &barBack->transform());
    Rect(fillObject).Stretch();
    auto* fill = fillObject->AddComponent<engine::ui::Image>();
    fill->sprite = GameSprites::Get().Get("panel");
    fill->type = engine::ui::Image::Type::Sliced;
    fill->color = Color::FromHex(0x4CC466);
    // The bar starts empty. The fill spans the whole bar, and this fraction decides how much of it
    // is drawn.
    fill->fillAmount = 0.0f;
    loading->m_Container = overlay;
    loading->m_ProgressImage = fill;

    // The ad network's stand-in draws over everything, the loading overlay included.
    BuildAds(world, canvasObject->transform());
    BuildSaveNotice(world);
    // Runs after the last step that is given the canvas, because an object added under it later
    // would keep its left-to-right place. Board, tray and the other world objects are not under
    // the canvas and are untouched.
    if (engine::Locale::RightToLeft())
        MirrorForRightToLeft(canvasObject->transform());

    // Keys and gamepads give the same input as a finger; their focus ring draws over all.
    auto* actions = world.CreateGameObject("ActionInput")->AddComponent<ActionInput>();
    actions->m_Input = input;
    actions->m_Board = board;
    actions->m_Spawner = spawner;
    actions->m_Ring = BuildFocusRing(world);
    // Found by name, so this has to come after the menu is built and the name must match the one
    // used there. If there is no such object, the field stays unset.
    if (GameObject* pause = world.Find("MenuPauseButton"))
        actions->m_PauseButton = pause->GetComponent<engine::Button>();

    gm->m_Board = board;
    gm->m_Spawner = spawner;
    gm->m_Input = input;
    gm->m_Loading = loading;
    gm->m_Tutorial = tutorial;
    gm->m_Score = score;
    gm->m_MenuBar = menu;
    gm->m_Home = home;
    gm->m_GameOver = gameOver;
    gm->m_Rating = rating;
    // The manager gets the carrier rather than the board itself; moving the carrier takes the
    // board, its frame and its cells along.
    gm->m_GridTrans = carrier;
}

} // namespace

// The builders are handed over, not run, here. The play scene is registered under Preload's own
// constant, so the name has a single source.
void RegisterScenes(engine::World& world) {
    world.RegisterScene(STARTUP_SCENE, BuildStartup);
    world.RegisterScene(Preload::PLAY_SCENE, BuildGamePlay);
    world.RegisterScene("Gallery", BuildGallery);
}

} // namespace Orvo::app
