/*
 * Holds one process-wide flag, off until SetReduced turns it on.
 */
#include "platform/core/Motion.h"

namespace engine {
namespace {

bool g_Reduced = false;

} // namespace

bool Motion::Reduced() {
    return g_Reduced;
}

void Motion::SetReduced(bool reduced) {
    g_Reduced = reduced;
}

} // namespace engine
