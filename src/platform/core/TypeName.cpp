/*
 * Demangles a type's name, copying the malloc'd text before freeing it, and keeps the raw name on
 * failure.
 */
#include "platform/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

} // namespace engine
