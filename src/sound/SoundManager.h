// Background music and sound effects on three audio sources, under the sound switch.
#pragma once

#include "foundation/Singleton.h"

namespace Orvo {

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.SoundManager";
};

} // namespace Orvo
