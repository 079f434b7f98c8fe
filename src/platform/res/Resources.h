// Text resources loaded by name, from the table of files the program built into its binary
// and mounted at start, so it runs from any folder; a file is found by its path under data/
// without the extension, or by its bare file name when that is unique ("Board_Tutorial_1").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/res/EmbeddedData.h"

namespace engine {

class Resources {
public:
    // The table every look-up reads, ending with an entry whose key is null; a later mount
    // replaces an earlier one. Before any mount there are no resources.
    static void Mount(const res::EmbeddedFile* files);
    // The resource's text, or none when there is no such resource.
    [[nodiscard]] static std::optional<std::string_view> LoadText(std::string_view name);
    // Every resource key, for tools and tests.
    static std::vector<std::string> Keys();
    // Tests can put a resource in front of the built-in ones (empty text removes it).
    static void Override(std::string name, std::optional<std::string> text);
    static void ClearOverrides();
};

} // namespace engine
