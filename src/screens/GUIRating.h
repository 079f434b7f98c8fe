// The rating popup: rate now, remind me later or no thanks; it returns to whoever opened it.
#pragma once

#include <functional>

#include "foundation/BaseBehaviour.h"
#include "screens/RatingTypes.h"

class GUIRating : public BaseBehaviour {
public:
    using ShowBy = GUIRatingShowBy;
    using State = GUIPopupState;

    void Show(ShowBy showBy, std::function<void()> onComplete);
    State state() const { return m_State; }

private:
    State m_State = State::HIDING;
    ShowBy m_ShowBy = ShowBy::BY_GAMEPLAY;
};
