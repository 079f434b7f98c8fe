/*
 * Shows errors through SDL's parentless message box, which works even before SDL_Init.
 */
#include "platform/backend/sdl/MessageBox.h"

#include <SDL.h>

namespace engine {

void ShowErrorBox(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

} // namespace engine
