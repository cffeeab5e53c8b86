/*
 * Checks that FileInside turns a relative path into the real file under the jobs folder, or
 * explains why it refuses. The test builds a small tree with links pointing inside and outside,
 * then runs a table of paths against it.
 */
#include "emulator/local/job_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;

TEST(FileInsideTest, KeepsEveryPathInsideTheJobsFolder) {
  testing::TempDir dir;
  dir.Write("jobs/app.py", "");
  dir.Write("jobs/lib/util.py", "");
  // This file exists beside the jobs folder, so its refusals are due to where it lies, not to its
  // absence.
  dir.Write("secret.txt", "");
  // canonical needs an existing path, so this follows the writes that create the folder.
  const fs::path root = fs::canonical(dir.path() / "jobs");
  // Through this link, out/secret.txt reaches the outer file without any dots, which a check of
  // the text alone would let through.
  fs::create_directory_symlink(dir.path(), root / "out");
  fs::create_symlink(root / "app.py", root / "alias.py");

  struct Case {
    const char* name;
    const char* path;
    const char* file;  // relative to the root when accepted
    // Null exactly when a path is accepted; the loop chooses its check by it.
    const char* error;
  };
  const Case cases[] = {
      {"plain", "app.py", "app.py", nullptr},
      {"nested", "lib/util.py", "lib/util.py", nullptr},
      {"dots that stay inside", "lib/../app.py", "app.py", nullptr},
      {"a link that stays inside", "alias.py", "app.py", nullptr},
      {"dots that escape", "../secret.txt", nullptr,
       "path \"../secret.txt\" leads outside the jobs folder"},
      {"dots that escape deeper", "lib/../../secret.txt", nullptr,
       "path \"lib/../../secret.txt\" leads outside the jobs folder"},
      {"absolute", "/etc/passwd", nullptr,
       "path \"/etc/passwd\" is absolute: give it relative to the jobs "
       "folder"},
      {"a link that escapes", "out/secret.txt", nullptr,
       "path \"out/secret.txt\" leads outside the jobs folder"},
      {"missing", "nope.py", nullptr,
       "path \"nope.py\" names no file in the jobs folder"},
      {"a folder", "lib", nullptr,
       "path \"lib\" names no file in the jobs folder"},
      {"empty", "", nullptr, "an empty path names no file in the jobs folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<fs::path> file = FileInside(root, c.path);
    if (c.error == nullptr) {
      ASSERT_OK(file);
      // The result is the resolved target: alias.py gives app.py, not the link's own name.
      EXPECT_EQ(file.value(), root / c.file);
    } else {
      EXPECT_EQ(testing::ErrorText(file), c.error);
    }
  }
}

}  // namespace
}  // namespace cirrun::emulator
