// Paths a job submission names, confined to the folder local runs use.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/error.h"

namespace cirrun::emulator {

/// The file that `path`, relative to `root`, names: `root` must be an
/// absolute path without links (std::filesystem::canonical). Refused with a
/// message naming the path: an empty or absolute path, one whose ".."
/// leads out of `root`, one that resolves outside it through a symbolic
/// link, and one that names no regular file.
Result<std::filesystem::path> FileInside(const std::filesystem::path& root,
                                         std::string_view path);

}  // namespace cirrun::emulator
