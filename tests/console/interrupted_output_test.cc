#include "console/interrupted_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "console/output.h"
#include "console/stdout_redirect.h"

namespace cirrun::console {
namespace {

using std::chrono::milliseconds;

// Standard output on a pipe that the test reads only when it says so. The
// patience is short and the interrupt forgotten afterwards.
class InterruptedOutputTest : public ::testing::Test {
 protected:
  InterruptedOutputTest() {
    ForgetInterrupt();
    SetInterruptedOutputPatience(kPatience);
  }
  ~InterruptedOutputTest() override {
    ForgetInterrupt();
    SetInterruptedOutputPatience(kInterruptedOutputPatience);
  }

  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }

  // Writes `text` on a thread of its own, with standard output on the pipe.
  std::future<void> WriteInBackground(std::string text) {
    return std::async(std::launch::async, [this, text = std::move(text)] {
      StdoutRedirect redirect(fds_[1]);
      Write(text);
    });
  }

  // Reads `size` bytes from the pipe (all of them, however long it takes).
  std::string ReadPipe(size_t size) {
    std::string text(size, '\0');
    size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fds_[0], text.data() + got, size - got);
      if (n <= 0) {
        break;
      }
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
  }

  static constexpr milliseconds kPatience{200};
  static constexpr milliseconds kBound{5000};
  int fds_[2] = {-1, -1};
};

TEST_F(InterruptedOutputTest, SlowReaderGetsEveryByteWhileNobodyInterrupts) {
  std::string text(300000, 'x');
  text += "作业\n";
  std::future<void> writing = WriteInBackground(text);
  // A full pipe holds the writer back, for as long as it takes.
  EXPECT_EQ(writing.wait_for(kPatience * 2), std::future_status::timeout);
  EXPECT_EQ(ReadPipe(text.size()), text);
  EXPECT_EQ(writing.wait_for(kBound), std::future_status::ready);
}

TEST_F(InterruptedOutputTest, UnreadTextIsDroppedOnceThePatienceIsOver) {
  const std::string text(300000, 'x');
  std::future<void> writing = WriteInBackground(text);
  EXPECT_EQ(writing.wait_for(kPatience), std::future_status::timeout);
  NoteInterrupt();
  const auto interrupted = std::chrono::steady_clock::now();
  const bool ended = writing.wait_for(kBound) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the write outlived the interrupt";
  EXPECT_GE(std::chrono::steady_clock::now() - interrupted, kPatience);
  // Later texts do not wait at all.
  std::future<void> later = WriteInBackground("later\n");
  EXPECT_EQ(later.wait_for(kBound), std::future_status::ready);
  if (!ended) {
    ReadPipe(text.size());  // let the stuck write end before the test does
  }
}

}  // namespace
}  // namespace cirrun::console
