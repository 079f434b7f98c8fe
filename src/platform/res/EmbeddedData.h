// A table of files compiled into the binary: the program mounts its own with
// Resources::Mount (the game's is generated from data/ at build time).
#pragma once

#include <cstddef>

namespace engine::res {

struct EmbeddedFile {
    const char* key;  // path under data/ without its extension, e.g. "tutorial/Board_Tutorial_1"
    const char* path; // path under data/ with its extension
    const unsigned char* bytes;
    std::size_t size;
};

} // namespace engine::res
