// A temporary directory for one test, and small helpers for the files in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace cirrun::testing {

/// `text` (UTF-8) as a path: a plain std::string would be taken in the ANSI
/// code page on Windows.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

/// `path` in UTF-8.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

/// A fresh directory, removed with everything in it at the end of the test.
/// When none can be made the test fails at once (GoogleTest reports the
/// exception), rather than writing into the working directory.
class TempDir {
 public:
  TempDir() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
      throw std::runtime_error("no temporary directory: " + error.message());
    }
    // A random name made here, as mkdtemp would, on every platform.
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / ("cirrun-test-" + std::to_string(source()));
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot create a temporary directory in " +
                             base.string() + ": " + error.message());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The path (UTF-8) of `name` (UTF-8) inside the directory.
  std::string File(const std::string& name) const {
    return Utf8FromPath(path_ / PathFromUtf8(name));
  }
  /// Writes `content` to `name` inside the directory (creating folders).
  void Write(const std::filesystem::path& name,
             std::string_view content) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
  }

 private:
  std::filesystem::path path_;
};

/// The whole content of the file `path` (UTF-8); empty when it cannot be
/// read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// The file names (UTF-8) in `directory`, sorted.
inline std::vector<std::string> FileNames(
    const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(Utf8FromPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cirrun::testing
