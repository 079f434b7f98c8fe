#include "screens/GUIHome.h"

void GUIHome::Show(std::function<void()> onComplete) {
    m_Showing = true;
    if (onComplete)
        onComplete();
}
