/*
 * Tests the file writer on its own, with limits of a few bytes and a clock that stands still
 * unless a test moves now_, so backup names and ages can be predicted exactly. Writers read the
 * clock through the fixture, so moving now_ also affects a writer that already exists. MakeWriter
 * reads path_ when called, so a test that wants another path assigns it first. Results are checked
 * through the directory listing and the file contents.
 */
#include "mlog/rotating_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mlog {
namespace {

using cirrun::testing::FileNames;
using cirrun::testing::ReadFile;
using cirrun::testing::TempDir;

using std::chrono::days;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

// 2025-01-31 09:05:03.042 local time.
Clock::time_point SampleTime() {
  std::tm local{};
  local.tm_year = 2025 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 31;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 3;
  // A negative value lets mktime work out whether daylight saving time applies.
  local.tm_isdst = -1;
  // time_t is used here for whole seconds; the milliseconds are added afterwards to fill the last
  // three digits of a backup's name.
  return Clock::from_time_t(std::mktime(&local)) + milliseconds(42);
}

// A writer on a small byte limit with a clock the test moves by hand.
class RotatingFileWriterTest : public testing::Test {
 protected:
  RotatingFileWriter MakeWriter(int64_t max_bytes, int64_t max_backups = 0,
                                int64_t max_age_days = 0) {
    return RotatingFileWriter({.path = path_,
                               .max_bytes = max_bytes,
                               .max_backups = max_backups,
                               .max_age_days = max_age_days},
                              [this] { return now_; });
  }
  // The file is created now, whatever `when` says: only its name carries the age that the writer
  // is expected to go by.
  void PlaceBackup(Clock::time_point when) {
    std::ofstream(RotatingFileWriter::BackupName(path_, when)) << "old\n";
  }

  TempDir dir_;
  std::string path_ = dir_.File("log.log");
  Clock::time_point now_ = SampleTime();
};

TEST(BackupNameTest, InsertsLocalTimeStampBeforeExtension) {
  const Clock::time_point when = SampleTime();
  // The stamp goes before the last dot of the file name. A dot in a folder, as in "dir.d/noext",
  // does not start an extension, and "a.b.log" is split only at ".log".
  const std::pair<std::string, std::string> cases[] = {
      {"log.log", "log-2025-01-31T09-05-03.042.log"},
      {"./log.log", "./log-2025-01-31T09-05-03.042.log"},
      {"/var/log/app.txt", "/var/log/app-2025-01-31T09-05-03.042.txt"},
      {"dir.d/noext", "dir.d/noext-2025-01-31T09-05-03.042"},
      {"a.b.log", "a.b-2025-01-31T09-05-03.042.log"},
  };
  for (const auto& [path, want] : cases) {
    EXPECT_EQ(RotatingFileWriter::BackupName(path, when), want);
  }
  // On a full second the milliseconds are still written, as 000.
  EXPECT_EQ(RotatingFileWriter::BackupName("log.log", when - milliseconds(42)),
            "log-2025-01-31T09-05-03.000.log");
}

// On POSIX the file's mode says it; a Windows file takes the access list of
// its folder (the user's own profile), which no mode shows.
void ExpectOwnerOnly(const std::string& path) {
#ifdef _WIN32
  static_cast<void>(path);
#else
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

TEST_F(RotatingFileWriterTest, CreatesDirectoryAndOwnerOnlyFileThenAppends) {
  // Two folder levels are missing, and the first Write has to create both.
  path_ = dir_.File("logs/deeper/log.log");
  {
    // The inner block ends this writer before the second one opens the same file.
    auto writer = MakeWriter(100);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "logs"));
    writer.Write("one\n");
  }
  ExpectOwnerOnly(path_);

  auto writer = MakeWriter(100);  // as after a restart
  writer.Write("two\n");
  EXPECT_EQ(ReadFile(path_), "one\ntwo\n");
}

TEST_F(RotatingFileWriterTest, MovesFullFileToTimeStampedBackup) {
  auto writer = MakeWriter(10);
  writer.Write("1234\n");
  writer.Write("6789\n");  // exactly 10 bytes: still fits
  // 10 bytes are in the file and 4 more would make 14, so the file is moved away before this entry
  // is written.
  writer.Write("abc\n");
  EXPECT_EQ(
      FileNames(dir_.path()),
      (std::vector<std::string>{"log-2025-01-31T09-05-03.042.log", "log.log"}));
  EXPECT_EQ(ReadFile(dir_.File("log-2025-01-31T09-05-03.042.log")),
            "1234\n6789\n");
  EXPECT_EQ(ReadFile(path_), "abc\n");
  ExpectOwnerOnly(path_);
}

TEST_F(RotatingFileWriterTest, RotatesAnExistingFileThatIsAlreadyFull) {
  // Puts 10 bytes in place before the writer exists; the writer has to count them, or "new" would
  // be appended.
  std::ofstream(path_) << "123456789\n";
  auto writer = MakeWriter(10);
  writer.Write("new\n");
  EXPECT_EQ(ReadFile(path_), "new\n");
  EXPECT_EQ(FileNames(dir_.path()).size(), 2u);
}

TEST_F(RotatingFileWriterTest, KeepsOnlyTheNewestBackups) {
  struct Case {
    int64_t max_backups;
    std::ptrdiff_t want_kept;
  };
  // A max_backups of 0 does not mean none or unlimited: one backup is kept.
  for (const Case c : {Case{2, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.max_backups);
    TempDir dir;
    path_ = dir.File("log.log");
    std::ofstream(dir.File("other.txt")) << "x";
    // Has the prefix and extension of a backup but no time stamp, so it must be neither counted
    // nor deleted.
    std::ofstream(dir.File("log-not-a-backup.log")) << "x";
    auto writer = MakeWriter(6, c.max_backups);
    // Each entry fills the file, so every entry after the first rotates.
    std::vector<std::string> rotations;
    for (int i = 0; i < 5; ++i) {
      // A second per entry gives each backup a name of its own.
      now_ += seconds(1);
      // Write number i moves entry i-1 to a backup named after the present time. The first write
      // finds no file to move, so five entries give four rotations.
      if (i > 0) {
        rotations.push_back(
            std::filesystem::path(RotatingFileWriter::BackupName(path_, now_))
                .filename()
                .string());
      }
      writer.Write("entry" + std::to_string(i));
    }
    // The names are in time order, so the newest backups are the last ones: with two kept, those
    // made while writing entry3 and entry4.
    std::vector<std::string> want(rotations.end() - c.want_kept,
                                  rotations.end());
    want.insert(want.end(), {"log-not-a-backup.log", "log.log", "other.txt"});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FileNames(dir.path()), want);
    EXPECT_EQ(ReadFile(dir.File(rotations.back())), "entry3");
    EXPECT_EQ(ReadFile(path_), "entry4");
  }
}

// Every call on the way (creating the folder, opening, renaming, listing
// and deleting backups) takes the name as UTF-8.
TEST_F(RotatingFileWriterTest, RotatesInAFolderNamedBeyondAscii) {
  // Chinese, a blank and a character beyond the basic plane.
  const std::string folder = "\xE6\x97\xA5\xE5\xBF\x97 \xF0\x9F\x93\x9C";
  path_ = dir_.File(folder + "/log.log");
  // With one backup kept, the third entry rotates a second time and causes the first backup to be
  // deleted, so the listing and deleting steps run in this folder too.
  auto writer = MakeWriter(6, 1);
  for (int i = 0; i < 3; ++i) {
    now_ += seconds(1);
    writer.Write("entry" + std::to_string(i));
  }
  EXPECT_EQ(FileNames(dir_.path() / cirrun::testing::PathFromUtf8(folder)),
            (std::vector<std::string>{
                RotatingFileWriter::BackupName("log.log", now_), "log.log"}));
  EXPECT_EQ(ReadFile(path_), "entry2");
}

TEST_F(RotatingFileWriterTest, DeletesBackupsOlderThanMaxAge) {
  struct Case {
    int64_t max_age_days;
    Clock::duration kept_age;
    Clock::duration deleted_age;
  };
  // The ages lie on either side of each limit, a day or thirty days.
  const Case cases[] = {
      {1, hours(23), hours(25)}, {0, days(29), days(31)},  // unset: thirty days
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_age_days);
    TempDir dir;
    path_ = dir.File("log.log");
    PlaceBackup(now_ - c.kept_age);
    PlaceBackup(now_ - c.deleted_age);
    // The count limit of 10 is out of reach, so only age can remove a backup here.
    auto writer = MakeWriter(7, 10, c.max_age_days);
    writer.Write("first\n");
    // 6 bytes are in the file and these 7 exceed the limit of 7, so this write rotates and the old
    // backup goes. The clock has not moved, so the new backup is named after now_.
    writer.Write("second\n");
    EXPECT_TRUE(std::filesystem::exists(
        RotatingFileWriter::BackupName(path_, now_ - c.kept_age)));
    EXPECT_FALSE(std::filesystem::exists(
        RotatingFileWriter::BackupName(path_, now_ - c.deleted_age)));
    EXPECT_EQ(ReadFile(RotatingFileWriter::BackupName(path_, now_)), "first\n");
  }
}

TEST_F(RotatingFileWriterTest, RefusesAnEntryLargerThanTheLimit) {
  auto writer = MakeWriter(12);
  writer.Write("small\n");
  writer.Write("far too large\n");  // 14 bytes
  // 6 and 5 bytes make 11, within the limit of 12: the refused entry has neither added to the size
  // nor caused a rotation.
  writer.Write("more\n");
  EXPECT_EQ(FileNames(dir_.path()), std::vector<std::string>{"log.log"});
  EXPECT_EQ(ReadFile(path_), "small\nmore\n");
}

TEST_F(RotatingFileWriterTest, LosesEntriesWhileFileCannotBeOpenedThenRetries) {
  path_ = dir_.File("blocked/log.log");
  // A regular file at this name makes creating the folder fail.
  std::ofstream(dir_.File("blocked")) << "a file where the directory should be";
  auto writer = MakeWriter(100);
  writer.Write("lost\n");
  std::filesystem::remove(dir_.File("blocked"));
  // The writer tries to open the file again for this entry; the lost one was not held back for
  // later.
  writer.Write("kept\n");
  EXPECT_EQ(ReadFile(path_), "kept\n");
}

}  // namespace
}  // namespace mlog
