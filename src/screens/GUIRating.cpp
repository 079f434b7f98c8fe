#include "screens/GUIRating.h"

void GUIRating::Show(ShowBy showBy, std::function<void()> onComplete) {
    m_ShowBy = showBy;
    m_State = State::SHOWING;
    if (onComplete)
        onComplete();
}
