// Settings fetched from the remote configuration service, cached in the preference store.
#pragma once

#include "foundation/Singleton.h"

namespace Orvo {

class RemoteConfigure : public Singleton<RemoteConfigure> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.RemoteConfigure";

    void Initialize();
    bool initialized() const { return m_Initialized; }

private:
    bool m_Initialized = false;
};

} // namespace Orvo
