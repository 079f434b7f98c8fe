// A review scene for the game's look: every sprite of the library with its name, text in
// three sizes, a button, a half-full bar, a few tiles in world space, and a screen manager
// whose demonstration popup the "GalleryShowPopup" button slides in.
#pragma once

namespace engine {
class World;
}

namespace Orvo::app {

constexpr const char* GALLERY_SCENE = "Gallery";
// The registered demonstration popup of the gallery's screen manager.
constexpr const char* GALLERY_POPUP = "GalleryPopup";

void BuildGallery(engine::World& world);

} // namespace Orvo::app
