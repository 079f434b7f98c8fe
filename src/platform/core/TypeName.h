// The readable name of a C++ type ("ScreenMgr::BaseScreen"), for messages; the compiler's
// own mangled name where it cannot be demangled.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string TypeName(const std::type_info& type);

} // namespace engine
