// The designer data of data/, compiled into the game (the table is generated at build time).
#pragma once

#include "platform/res/EmbeddedData.h"

namespace Orvo::app {

// Ends with an entry whose key is null.
extern const engine::res::EmbeddedFile kDesignerFiles[];

// Makes the designer data the engine's resources; every program of the game calls it before
// it reads a resource.
void MountDesignerData();

} // namespace Orvo::app
