// Replacing a small file so that a crash or a power cut leaves either the old file or the new
// one, never half of either: write a temporary file beside it, flush it to disk, rename it
// over the old one, then flush the folder. A path that is a symbolic link is replaced at the
// link's target, so the link stays in place; the new file keeps the old one's mode and owner.
// Also here: keeping a damaged file aside before it is replaced, and clearing the temporary
// files that killed runs left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

// The steps of a replacement, in order; each can fail on its own.
enum class ReplaceStep { CreateFolder, Open, KeepMode, Write, Fsync, Close, Rename, FolderSync };

const char* ReplaceStepName(ReplaceStep step);

struct ReplaceOptions {
    // The temporary file is "<tempName>.tmp-<pid>" beside the target; the target's own name
    // when empty. A file written under another name (a copy kept aside) uses the name of the
    // file it belongs to, so the start-up's clean-up knows it.
    std::string tempName;
    // A new file (nothing to replace) takes this file's mode and owner; without one it is
    // made with mode 0644 less the process's umask.
    std::filesystem::path modeFrom;
};

// On failure the reason names the step that failed, the file and the system's reason, which is
// the cause ("No space left on device"). The folder is created when missing. A target that exists
// but is not a regular file (a folder, a pipe, a device) is refused before anything is created. A
// failed folder sync after the rename is only logged as a warning, since the new file is in place
// already.
Status ReplaceFile(const std::filesystem::path& path, const std::string& bytes,
                   const ReplaceOptions& options = {});

// The file a path names once its symbolic links are followed (at most 40 of them); the path
// itself when it is not a link or a link cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// The first of "<name>.bad-<seconds>", "<name>.bad-<seconds>-2", ... beside `file` that does
// not exist.
std::filesystem::path AsideName(const std::filesystem::path& file, int64_t seconds);

// Moves a damaged `file` (the link itself, when it is one) to AsideName, and answers where it
// went; when that fails the file is where it was.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, int64_t seconds);

// Keeps `bytes`, the file as it was read, as a whole new file at AsideName with the file's
// mode, and answers where: written and flushed under a temporary name first, so the copy is
// there whole or not at all.
Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, const std::string& bytes,
                                        int64_t seconds);

// Removes "<name>.tmp-<pid>" files in `folder` for the given names only (the files the game
// writes there), when they are this user's regular files and their process no longer runs.
// Returns how many were removed.
int RemoveStaleReplaceTemps(const std::filesystem::path& folder,
                            const std::vector<std::string>& names);

// For tests: the next replacements fail at `step` with the system error `error` until cleared
// with nullopt.
void InjectReplaceFault(std::optional<ReplaceStep> step, int error);

} // namespace engine
