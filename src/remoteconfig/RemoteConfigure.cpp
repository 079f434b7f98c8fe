#include "remoteconfig/RemoteConfigure.h"

#include "foundation/Logger.h"

namespace Orvo {

// No remote address is configured in this build: the fetch fails as when offline.
void RemoteConfigure::Initialize() {
    m_Initialized = true;
    Logger::d("Fetch failed for unknown reason");
}

} // namespace Orvo
