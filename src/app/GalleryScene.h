// A review scene for the game's look: every sprite of the library with its name, text in
// three sizes, a button, a half-full bar and a few tiles in world space.
#pragma once

namespace engine {
class World;
}

namespace Orvo::app {

constexpr const char* GALLERY_SCENE = "Gallery";

void BuildGallery(engine::World& world);

} // namespace Orvo::app
