// Lexical and resolved checks that a named file lies inside the jobs
// folder.
#include "emulator/local/job_paths.h"

#include <fmt/format.h>

#include <system_error>

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;

// Whether `path` (absolute and normal) is `root` or lies below it.
bool IsWithin(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

Result<fs::path> FileInside(const fs::path& root, std::string_view path) {
  if (path.empty()) {
    return Error("an empty path names no file in the jobs folder");
  }
  const fs::path given(path);
  if (given.has_root_path()) {
    return Error(fmt::format(
        "path \"{}\" is absolute: give it relative to the jobs folder", path));
  }
  const fs::path lexical = (root / given).lexically_normal();
  std::error_code error;
  if (!IsWithin(root, lexical)) {
    return Error(
        fmt::format("path \"{}\" leads outside the jobs folder", path));
  }
  const fs::path resolved = fs::weakly_canonical(lexical, error);
  if (error) {
    return Error(fmt::format("path \"{}\" cannot be resolved: {}", path,
                             error.message()));
  }
  // A symbolic link inside may still point out of the folder.
  if (!IsWithin(root, resolved)) {
    return Error(
        fmt::format("path \"{}\" leads outside the jobs folder", path));
  }
  if (!fs::is_regular_file(resolved, error)) {
    return Error(
        fmt::format("path \"{}\" names no file in the jobs folder", path));
  }
  return resolved;
}

}  // namespace cirrun::emulator
