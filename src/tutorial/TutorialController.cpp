#include "tutorial/TutorialController.h"

namespace Orvo {

void TutorialController::ReleaseFields() {
    m_Queue.clear();
    m_Current.reset();
}

void TutorialController::Configure() { m_Queue.clear(); }

const TutorialData* TutorialController::GetTutorial() {
    if (m_Queue.empty()) {
        m_Current.reset();
        return nullptr;
    }
    m_Current = std::make_unique<TutorialData>(std::move(m_Queue.front()));
    m_Queue.pop_front();
    return m_Current.get();
}

void TutorialController::Show(engine::Vec2, float, float) { m_Shown = true; }
void TutorialController::ShowAnimation(engine::Vec2) {}
void TutorialController::HideAnimation() {}
void TutorialController::Hide() { m_Shown = false; }

} // namespace Orvo
