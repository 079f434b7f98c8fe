/*
 * Mounts kDesignerFiles in the engine's resources with a single call.
 */
#include "content/DesignerData.h"

#include "platform/res/Resources.h"

namespace Orvo::app {

void MountDesignerData() {
    engine::Resources::Mount(kDesignerFiles);
}

} // namespace Orvo::app
