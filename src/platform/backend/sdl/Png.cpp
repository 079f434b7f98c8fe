/*
 * Writes an image to a PNG file through a temporary SDL surface around its pixels, and answers
 * false with a log line when the image is empty or a step fails.
 */
#include "platform/render/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/Log.h"

namespace engine {

bool SavePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        Log::Error("png: nothing to save to " + path + " (the image is empty)");
        return false;
    }
    // The surface only borrows the pixels, which SDL reads but does not change.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.data()), image.width(), image.height(), 32, image.pitch(),
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("png: cannot wrap the image: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        Log::Error("png: cannot write " + path + ": " + IMG_GetError());
    // Reached after a failed write too; this frees the surface, while the pixels stay with the
    // image.
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
