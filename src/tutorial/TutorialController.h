// The first-game tutorial: its queue of steps, the dimming layer, the highlight frame and the
// pointing hand.
#pragma once

#include <deque>
#include <memory>

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "tutorial/TutorialData.h"

namespace Orvo {

class TutorialController : public BaseBehaviour {
public:
    void Configure();
    // The next step, removed from the queue; none when the queue is empty.
    const TutorialData* GetTutorial();
    void Show(engine::Vec2 targetPos, float width, float height);
    void ShowAnimation(engine::Vec2 blockPosition);
    void HideAnimation();
    void Hide();
    bool isShown() const { return m_Shown; }

protected:
    void ReleaseFields() override;

private:
    std::deque<TutorialData> m_Queue;
    std::unique_ptr<TutorialData> m_Current;
    bool m_Shown = false;
};

} // namespace Orvo
