// Ending the process at once, as a power cut or a killed process does: no destructor, no
// flush, no save. Scripts use it so that a kill lands on the frame a test chose.
#pragma once

namespace engine {

[[noreturn]] void DieNow();

} // namespace engine
