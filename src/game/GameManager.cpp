#include "game/GameManager.h"

#include "foundation/Logger.h"

namespace Orvo {

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    if (!IsRegisteredInstance())
        return;
    Logger::d("GameManager created");
}

} // namespace Orvo
