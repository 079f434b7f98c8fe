/*
 * Switches the loading overlay on and off and animates its progress bar, with both designer
 * references optional.
 */
#include "screens/GUILoading.h"

#include "platform/core/GameObject.h"
#include "platform/render/ui/Image.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"

void GUILoading::ReleaseFields() {
    m_Container.Reset();
    m_ProgressImage.Reset();
}

void GUILoading::Show() {
    if (m_Container)
        m_Container->SetActive(true);
    // A reused overlay starts from an empty bar instead of the last fill.
    if (m_ProgressImage)
        m_ProgressImage->fillAmount = 0.0f;
}

void GUILoading::Hide() {
    if (m_Container)
        m_Container->SetActive(false);
}

bool GUILoading::isShown() const {
    return m_Container && m_Container->activeSelf();
}

void GUILoading::UpdateProgress(float progressPercentage, float duration,
                                std::function<void()> onComplete) {
    // Without a bar there is no tween to wait for, so the callback runs at once, before this call
    // returns.
    if (!m_ProgressImage) {
        if (onComplete)
            onComplete();
        return;
    }
    // The fill runs from 0 to 1, so 80 percent becomes 0.8.
    auto tween =
        engine::RenderTweens::Fill(*m_ProgressImage, progressPercentage / 100.0f, duration);
    if (onComplete)
        tween.OnComplete(std::move(onComplete));
}
