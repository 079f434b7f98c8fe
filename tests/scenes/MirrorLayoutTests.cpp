// The play scene in a language read from right to left: the UI's rows and captions run from
// the right (the pause button and the best score trade sides, a caption stands right of its
// digits and is aligned to the right), while the board, the tray and the tutorial's frame keep
// their places, and a left-to-right language leaves everything where it was.
#include <gtest/gtest.h>

#include <string>

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Locale.h"
#include "support/GameFixture.h"

namespace {

struct Placed {
    float pause, best, bestCaption, bestDigits, boardLeftCell, boardRightCell, trayFirst;
    engine::TextAnchor captionAlignment;
};

float CentreX(const engine::World& world, const char* name, const char* parent = nullptr) {
    for (const auto& go : world.objects())
        if (go->name() == name &&
            (!parent ||
             (go->transform().parent() && go->transform().parent()->gameObject().name() == parent)))
            return go->rectTransform()->CanvasRect().Center().x;
    ADD_FAILURE() << "no " << name;
    return 0.0f;
}

Placed Layout(const std::string& language) {
    engine::Locale::Use({language});
    Placed p{};
    {
        test::PlayScene s;
        const engine::World& w = s.t.world;
        const float middle = engine::Canvas::Main()->rectTransform().CanvasRect().Center().x;
        p.pause = CentreX(w, "MenuPauseButton") - middle;
        p.best = CentreX(w, "HighScore") - middle;
        p.bestCaption = CentreX(w, "Caption", "HomeBest") - middle;
        p.bestDigits = CentreX(w, "Digits", "HomeBest") - middle;
        p.boardLeftCell = s.Cell(0, 0).transform().position().x;
        p.boardRightCell = s.Cell(7, 0).transform().position().x;
        p.trayFirst = s.spawner().m_SpawningPositions[0]->transform().position().x;
        for (const auto& go : w.objects())
            if (go->name() == "Caption" &&
                go->transform().parent()->gameObject().name() == "HomeBest")
                p.captionAlignment = go->GetComponent<engine::ui::Text>()->alignment;
    }
    engine::Locale::Reset();
    return p;
}

TEST(MirrorLayoutTest, RightToLeftMirrorsTheUiButNotTheBoardOrTheTray) {
    const Placed ltr = Layout("en");
    const Placed rtl = Layout("ar");
    EXPECT_GT(ltr.pause, 0.0f);
    EXPECT_LT(ltr.best, 0.0f);
    EXPECT_NEAR(rtl.pause, -ltr.pause, 0.5f);
    EXPECT_NEAR(rtl.best, -ltr.best, 0.5f);
    EXPECT_LT(ltr.bestCaption, ltr.bestDigits);
    EXPECT_GT(rtl.bestCaption, rtl.bestDigits);
    EXPECT_EQ(ltr.captionAlignment, engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(rtl.captionAlignment, engine::TextAnchor::MiddleRight);
    EXPECT_FLOAT_EQ(rtl.boardLeftCell, ltr.boardLeftCell);
    EXPECT_LT(rtl.boardLeftCell, rtl.boardRightCell);
    EXPECT_FLOAT_EQ(rtl.trayFirst, ltr.trayFirst);
    // German reads from the left: nothing moves.
    const Placed de = Layout("de");
    EXPECT_FLOAT_EQ(de.pause, ltr.pause);
    EXPECT_FLOAT_EQ(de.bestCaption, ltr.bestCaption);
}

} // namespace
