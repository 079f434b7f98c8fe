// Where the desktop window opens: the place and size it had when the game last closed, when
// that still lies on a display; otherwise the largest portrait 9 : 16 window that fits 90 %
// of the first display's usable area (the screen without task bars), centred on it. The
// remembered place is a small JSON document in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

#include "platform/core/Result.h"

namespace engine {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(const WindowRect& other) const {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
    bool operator==(const WindowRect&) const = default;
};

class WindowPlacement {
public:
    static constexpr int MIN_WIDTH = 180;
    static constexpr int MIN_HEIGHT = 320;
    // The largest window.json that is read.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 4096;
    // Share of the usable area the first window may take.
    static constexpr double SHARE = 0.9;

    // `usable` lists the displays' usable areas, the first display first.
    static WindowRect Choose(const std::vector<WindowRect>& usable,
                             const std::optional<WindowRect>& remembered);
    // The largest 9 : 16 window within SHARE of `area`, centred on it.
    static WindowRect Default(const WindowRect& area);

    // The remembered place from a document; none when it is missing, damaged or too small.
    static std::optional<WindowRect> Parse(const std::string& text);
    static std::string Write(const WindowRect& rect);

    static std::optional<WindowRect> Load(const std::filesystem::path& file);
    // Writes the place; fails, with one error line, when the file cannot be written.
    static Status Save(const std::filesystem::path& file, const WindowRect& rect);

    // The place of a new window on this machine's displays (the video system is up), from
    // the file when it is given.
    static WindowRect ForNewWindow(const std::filesystem::path& file);
    // Keeps the window's place in the file, unless it is full screen, maximised or minimised
    // (its normal place is then unknown, and the one kept before stays).
    static void Remember(SDL_Window* window, const std::filesystem::path& file);
};

} // namespace engine
