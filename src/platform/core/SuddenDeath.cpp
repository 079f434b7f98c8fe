#include "platform/core/SuddenDeath.h"

#include <cstdlib>

#if !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <unistd.h>
#endif

namespace engine {

void DieNow() {
#if !defined(__EMSCRIPTEN__)
    // SIGKILL cannot be caught: the run ends exactly as a kill from outside ends it.
    ::kill(::getpid(), SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace engine
