// Replacing a small file so that a crash or a power cut leaves either the old file or the new
// one, never half of either: write a temporary file beside it, flush it to disk, rename it
// over the old one, then flush the folder. A path that is a symbolic link is replaced at the
// link's target, so the link stays in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The steps of a replacement, in order; each can fail on its own.
enum class ReplaceStep { CreateFolder, Open, Write, Fsync, Close, Rename, FolderSync };

const char* ReplaceStepName(ReplaceStep step);

// The error text, empty on success: it names the step that failed, the file and the system's
// reason. The folder is created when missing. A failed folder sync after the rename is only
// logged as a warning, since the new file is in place already.
std::string ReplaceFile(const std::filesystem::path& path, const std::string& bytes);

// The system's reason of the last failed ReplaceFile of this thread ("No space left on
// device"), empty after a success.
const std::string& LastReplaceReason();

// The file a path names once its symbolic links are followed (at most 40 of them); the path
// itself when it is not a link or a link cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Removes "<name>.tmp-<pid>" files in `folder` that a replacement of a process that no longer
// runs left behind. Returns how many were removed.
int RemoveStaleReplaceTemps(const std::filesystem::path& folder);

// For tests: the next replacements fail at `step` with the system error `error` until cleared
// with nullopt.
void InjectReplaceFault(std::optional<ReplaceStep> step, int error);

} // namespace engine
