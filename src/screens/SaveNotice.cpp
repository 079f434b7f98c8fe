#include "screens/SaveNotice.h"

#include "content/GameSprites.h"
#include "content/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Canvas.h"
#include "platform/text/Catalog.h"
#include "screenmgr/CanvasResize.h"

namespace Orvo::app {

std::string SaveNotice::TextFor(const std::string& reason) {
    // Translators: a notice near the top of the screen when the game cannot save the player's
    // progress, {0} being the reason the system gives (in English); it may wrap onto a second
    // line, and the sentence before {0} should stay within about 30 characters.
    return engine::Format(engine::TrView("Progress can't be saved: {0}"), reason);
}

void SaveNotice::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    if (m_Shown) {
        if (m_Panel && m_Panel->activeSelf() && now >= m_HideAt)
            m_Panel->SetActive(false);
        return;
    }
    const engine::PrefsStore* store = engine::PrefsStore::Current();
    if (!store || store->SaveError().empty() || !m_Panel || !m_Label)
        return;
    m_Shown = true;
    m_HideAt = now + SHOW_SECONDS;
    // A long reason goes on a second line of the strip (the label's own layout).
    m_Label->text = TextFor(store->SaveError());
    m_Panel->SetActive(true);
}

void BuildSaveNotice(engine::World& world) {
    // A canvas of its own, drawn after every other one: the notice stays readable over an
    // interstitial or a popup that comes up in the same moment.
    engine::GameObject* canvas = world.CreateUIObject("SaveNoticeCanvas");
    auto* layer = canvas->AddComponent<engine::Canvas>();
    layer->sortingOrder = 100;
    layer->overlay = true;
    canvas->AddComponent<ScreenMgr::CanvasResize>();
    engine::GameObject* holder = ui::Fill(world, "SaveNotice", canvas->transform());
    auto* notice = holder->AddComponent<SaveNotice>();
    engine::GameObject* panel =
        ui::Rect(world, "Panel", holder->transform(), {0.5f, 1.0f}, {0, -300}, {1000, 150});
    ui::Picture(panel, GameSprites::Get().Get("panel"), engine::Color{0.12f, 0.10f, 0.16f, 0.92f},
                true)
        ->raycastTarget = false;
    engine::GameObject* label =
        ui::Rect(world, "Text", panel->transform(), {0.5f, 0.5f}, {0, 0}, {960, 130});
    notice->m_Label = ui::Label(label, "", 40, true, engine::Color::FromHex(0xFFD6A0));
    notice->m_Panel = panel;
    panel->SetActive(false);
}

} // namespace Orvo::app
