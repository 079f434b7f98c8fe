// The benchmarks read the game's designer data as the game does.
#include "content/DesignerData.h"

namespace {

const bool g_Mounted = [] {
    Orvo::app::MountDesignerData();
    return true;
}();

} // namespace
