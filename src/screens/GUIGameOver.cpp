#include "screens/GUIGameOver.h"

void GUIGameOver::Show(std::function<void()> onComplete) {
    m_Showing = true;
    if (onComplete)
        onComplete();
}

void GUIGameOver::Hide(std::function<void()> onComplete) {
    m_Showing = false;
    if (onComplete)
        onComplete();
}
