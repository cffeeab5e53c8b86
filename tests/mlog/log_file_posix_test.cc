// What the rotating writer does when something other than a plain file sits
// at the log's path: it writes nothing there, follows no link and never
// waits on a FIFO or a device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mlog/rotating_file_writer.h"
#include "support/temp_dir.h"

namespace mlog {
namespace {

using cirrun::testing::FileNames;
using cirrun::testing::ReadFile;
using cirrun::testing::TempDir;

// A descriptor closed at the end of the test.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Whatever is waiting to be read on `fd` (a non-blocking reader).
std::string Pending(int fd) {
  std::string bytes;
  char buffer[256];
  for (ssize_t size; (size = ::read(fd, buffer, sizeof(buffer))) > 0;) {
    bytes.append(buffer, static_cast<size_t>(size));
  }
  return bytes;
}

mode_t KindAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

class LogFileKindTest : public testing::Test {
 protected:
  RotatingFileWriter MakeWriter(const std::string& path) {
    return RotatingFileWriter({.path = path, .max_bytes = 12});
  }

  TempDir dir_;
  std::string path_ = dir_.File("log.log");
  std::string target_ = dir_.File("target");
};

TEST_F(LogFileKindTest, RefusesWhatIsNoPlainFileWithoutBlocking) {
  // The pseudo-terminal stands for any device: one the test can read back.
  Descriptor terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK));
  ASSERT_GE(terminal.get(), 0);
  ASSERT_EQ(::grantpt(terminal.get()), 0);
  ASSERT_EQ(::unlockpt(terminal.get()), 0);
  const std::string terminal_path = ::ptsname(terminal.get());

  std::optional<Descriptor> reader;
  struct Case {
    const char* name;
    std::function<void()> place;
    std::string path;
    // What reached the other side of the path, and what should have.
    std::function<std::string()> received;
    std::string want_received;
  };
  const auto nothing = [] { return std::string(); };
  const auto target_text = [this] {
    return std::filesystem::exists(target_) ? ReadFile(target_) : "absent";
  };
  const Case cases[] = {
      {"link to a file",
       [this] {
         std::ofstream(target_) << "mine\n";
         std::filesystem::create_symlink(target_, path_);
       },
       path_, target_text, "mine\n"},
      {"dangling link",
       [this] { std::filesystem::create_symlink(target_, path_); }, path_,
       target_text, "absent"},
      {"FIFO without reader", [this] { ::mkfifo(path_.c_str(), 0600); }, path_,
       nothing, ""},
      {"FIFO with reader",
       [&] {
         ::mkfifo(path_.c_str(), 0600);
         reader.emplace(::open(path_.c_str(), O_RDONLY | O_NONBLOCK));
       },
       path_, [&] { return Pending(reader->get()); }, ""},
      {"directory", [this] { std::filesystem::create_directory(path_); }, path_,
       nothing, ""},
      {"terminal device", [] {}, terminal_path,
       [&] { return Pending(terminal.get()); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path_);
    std::filesystem::remove(target_);
    c.place();
    const mode_t kind = KindAt(c.path);
    MakeWriter(c.path).Write("entry\n");
    EXPECT_EQ(c.received(), c.want_received);
    EXPECT_EQ(KindAt(c.path), kind);
    for (const std::string& name : FileNames(dir_.path())) {
      EXPECT_TRUE(name == "log.log" || name == "target") << name;
    }
  }
}

TEST_F(LogFileKindTest, AppendsToAPlainFileAndCreatesAMissingOneOwnerOnly) {
  std::ofstream(path_) << "old\n";
  ::chmod(path_.c_str(), 0640);
  MakeWriter(path_).Write("new\n");
  EXPECT_EQ(ReadFile(path_), "old\nnew\n");
  EXPECT_EQ(KindAt(path_), S_IFREG);

  const mode_t saved_mask = ::umask(0);  // the mode alone decides
  MakeWriter(dir_.File("created.log")).Write("new\n");
  ::umask(saved_mask);
  struct stat info {};
  ASSERT_EQ(::stat(dir_.File("created.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(LogFileKindTest, RotationLeavesALinkPutInPlaceOfTheLog) {
  auto writer = MakeWriter(path_);
  writer.Write("first\n");
  std::ofstream(target_) << "mine\n";
  std::filesystem::remove(path_);
  std::filesystem::create_symlink(target_, path_);
  writer.Write("rotates\n");  // 14 bytes with the first: past the limit
  writer.Write("again\n");
  EXPECT_EQ(ReadFile(target_), "mine\n");
  EXPECT_EQ(KindAt(path_), S_IFLNK);
  EXPECT_EQ(FileNames(dir_.path()),
            (std::vector<std::string>{"log.log", "target"}));
}

}  // namespace
}  // namespace mlog
