// The words of the notice that saves fail: the reason after a fixed opening, and a reason too
// long for one line going on a second one inside the notice's strip, at a readable size.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/ui/Text.h"
#include "screens/SaveNotice.h"
#include "support/TestWorld.h"

namespace {

TEST(SaveNoticeTest, TheReasonFollowsTheOpeningAndALongOneWrapsInsideTheStrip) {
    using Orvo::app::SaveNotice;
    EXPECT_EQ(SaveNotice::TextFor("No space left on device"),
              "Progress can't be saved: No space left on device");
    test::TestWorld t;
    Orvo::app::BuildSaveNotice(t.world);
    engine::ui::Text* label = nullptr;
    for (const auto& go : t.world.objects())
        if (go->name() == "Text")
            label = go->GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    label->text = SaveNotice::TextFor("No space left on device");
    EXPECT_EQ(label->Fitted().lines, 1);
    label->text = SaveNotice::TextFor("prefs.json cannot be read (Permission denied)");
    const engine::TextFit& fit = label->Fitted();
    EXPECT_EQ(fit.lines, 2) << fit.text;
    EXPECT_FALSE(fit.belowFloor);
    EXPECT_LE(fit.extent.y, label->gameObject().rectTransform()->rect().height);
}

} // namespace
