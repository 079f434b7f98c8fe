// The version this binary was built from: a release tag, or the commits since one and the
// commit's short hash (tools/BuildVersion.cmake writes it at every build).
#pragma once

namespace engine {

const char* BuildVersion();

} // namespace engine
