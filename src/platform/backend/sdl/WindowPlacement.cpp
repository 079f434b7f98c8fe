/*
 * Chooses a rectangle for a new window and stores it when the window is left. ForNewWindow gathers
 * the displays' usable areas, loads the stored rectangle and lets Choose decide between it and
 * Default. Remember goes the other way, from the live window through Save to the file. Choose,
 * Default, Parse and Write touch neither SDL nor the disk, so the rules can be exercised without a
 * display.
 */
#include "platform/backend/sdl/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "platform/core/FileAccess.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Log.h"

namespace engine {

// For a 1920 x 1040 area at the origin the limits are 1728 and 936. The height is 936, the width
// 526.5 rounded to 527, and the corner lands at (696, 52). In a 1000 x 2000 area the width limits
// instead: 900 allows a height of 1600.
WindowRect WindowPlacement::Default(const WindowRect& area) {
    const double maxW = std::floor(area.width * SHARE);
    const double maxH = std::floor(area.height * SHARE);
    // The height decides, unless the width would then not fit; the width follows to the
    // nearest pixel.
    WindowRect r;
    // The minimum sizes win over SHARE, so in a very small area the window may exceed its share.
    r.height =
        std::max(MIN_HEIGHT, static_cast<int>(std::floor(std::min(maxH, maxW * 16.0 / 9.0))));
    r.width = std::max(MIN_WIDTH, static_cast<int>(std::lround(r.height * 9.0 / 16.0)));
    r.x = area.x + (area.width - r.width) / 2;
    r.y = area.y + (area.height - r.height) / 2;
    return r;
}

// The remembered place must lie wholly inside one usable area; a window that straddled two
// displays gets the default place instead.
WindowRect WindowPlacement::Choose(const std::vector<WindowRect>& usable,
                                   const std::optional<WindowRect>& remembered) {
    if (remembered)
        for (const WindowRect& area : usable)
            if (area.Contains(*remembered))
                return *remembered;
    // With no display reported there is nothing to centre on, so a fixed 9 : 16 size is used.
    if (usable.empty())
        return {0, 0, 450, 800};
    return Default(usable.front());
}

std::optional<WindowRect> WindowPlacement::Parse(const std::string& text) {
    // The false argument turns exceptions off: malformed text gives a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    WindowRect r;
    // All four keys are required, and each must be a whole number; 450.0 is refused. Other keys
    // are ignored.
    for (auto [key, field] : {std::pair{"x", &r.x}, std::pair{"y", &r.y},
                              std::pair{"width", &r.width}, std::pair{"height", &r.height}}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer())
            return std::nullopt;
        const int64_t v = it->get<int64_t>();
        // The bound is tested before narrowing to int, and it keeps sums such as x + width in
        // Contains far from overflow.
        if (v < -100000 || v > 100000)
            return std::nullopt;
        *field = static_cast<int>(v);
    }
    if (r.width < MIN_WIDTH || r.height < MIN_HEIGHT)
        return std::nullopt;
    return r;
}

std::string WindowPlacement::Write(const WindowRect& rect) {
    nlohmann::json doc = {
        {"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
    return doc.dump() + "\n";
}

std::optional<WindowRect> WindowPlacement::Load(const std::filesystem::path& file) {
    // A few numbers: anything much larger is not this file.
    const FileRead read = ReadFileBounded(file, MAX_FILE_BYTES);
    // Only these two states earn a warning. Others that are not Regular give no place without a
    // message.
    if (read.state == FileState::Refused || read.state == FileState::TooLarge)
        Log::Warning("Window: not reading " + ReadProblem(file, read));
    if (read.state != FileState::Regular)
        return std::nullopt;
    return Parse(read.bytes);
}

Status WindowPlacement::Save(const std::filesystem::path& file, const WindowRect& rect) {
    const Status saved = ReplaceFile(file, Write(rect));
    if (!saved)
        Log::Error("Cannot remember the window's place in " + file.string() + ": " + saved.error());
    return saved;
}

WindowRect WindowPlacement::ForNewWindow(const std::filesystem::path& file) {
    std::vector<WindowRect> usable;
    const int displays = SDL_GetNumVideoDisplays();
    // A negative count, SDL's error answer, skips the loop and leaves the list empty. Displays
    // without usable bounds are left out, so the front of the list is the first display that has
    // them.
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            usable.push_back({r.x, r.y, r.w, r.h});
    }
    const std::optional<WindowRect> remembered = file.empty() ? std::nullopt : Load(file);
    const WindowRect place = Choose(usable, remembered);
    Log::Debug("Window " + std::to_string(place.width) + " x " + std::to_string(place.height) +
               " at (" + std::to_string(place.x) + ", " + std::to_string(place.y) + ")" +
               (remembered && place == *remembered ? ", as it was left" : ""));
    return place;
}

// An empty path means that nothing is kept. Hidden windows are passed over along with the full
// screen, maximised and minimised ones.
void WindowPlacement::Remember(SDL_Window* window, const std::filesystem::path& file) {
    if (!window || file.empty())
        return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    WindowRect r;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.width, &r.height);
    // A place that cannot be kept is only forgotten: Save has said so.
    if (Load(file) != std::optional<WindowRect>(r))
        static_cast<void>(Save(file, r));
}

} // namespace engine
