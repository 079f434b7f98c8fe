// The one controller of play: owns the game state, runs the start-up sequence and hosts
// the drag, placement, lose, replay, focus and tutorial flows.
#pragma once

#include "foundation/Singleton.h"

namespace Orvo {

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.GameManager";

    void Awake() override;

    bool firebaseInitialized() const { return m_FirebaseInitialized; }

private:
    bool m_FirebaseInitialized = false;
};

} // namespace Orvo
