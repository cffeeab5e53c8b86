#include "console/interrupted_output_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>

#include "common/write_all_win32.h"
#include "console/interrupted_output.h"

namespace cirrun::console {
namespace {

using std::chrono::milliseconds;

// An anonymous pipe, as standard output is when a program's output is
// piped, that the test reads only when it says so. The patience is short
// and the interrupt forgotten afterwards.
class CancellableWriteTest : public ::testing::Test {
 protected:
  CancellableWriteTest() {
    ForgetInterrupt();
    SetInterruptedOutputPatience(kPatience);
  }
  ~CancellableWriteTest() override {
    ForgetInterrupt();
    SetInterruptedOutputPatience(kInterruptedOutputPatience);
  }

  void SetUp() override {
    ASSERT_TRUE(CreatePipe(&read_end_, &write_end_, nullptr, 4096));
  }
  void TearDown() override {
    CloseHandle(read_end_);
    CloseHandle(write_end_);
  }

  // Writes `text` as standard output does, on a thread of its own.
  std::future<size_t> WriteInBackground(std::string text) {
    return std::async(std::launch::async, [this, text = std::move(text)] {
      const CancellableWrite cancellable;
      return WriteAllToHandle(write_end_, text);
    });
  }

  // Reads `size` bytes from the pipe (all of them, however long it takes).
  std::string ReadPipe(size_t size) {
    std::string text(size, '\0');
    size_t got = 0;
    while (got < size) {
      DWORD n = 0;
      if (!ReadFile(read_end_, text.data() + got,
                    static_cast<DWORD>(size - got), &n, nullptr) ||
          n == 0) {
        break;
      }
      got += n;
    }
    text.resize(got);
    return text;
  }

  static constexpr milliseconds kPatience{200};
  static constexpr milliseconds kBound{5000};
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

TEST_F(CancellableWriteTest, SlowReaderGetsEveryByteWhileNobodyInterrupts) {
  const std::string text(300000, 'x');
  std::future<size_t> writing = WriteInBackground(text);
  // A full pipe holds the writer back, for as long as it takes.
  EXPECT_EQ(writing.wait_for(kPatience * 2), std::future_status::timeout);
  EXPECT_EQ(ReadPipe(text.size()), text);
  ASSERT_EQ(writing.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(writing.get(), text.size());
}

TEST_F(CancellableWriteTest, UnreadTextIsDroppedOnceThePatienceIsOver) {
  const std::string text(300000, 'x');
  std::future<size_t> writing = WriteInBackground(text);
  EXPECT_EQ(writing.wait_for(kPatience), std::future_status::timeout);
  NoteInterrupt();
  const auto interrupted = std::chrono::steady_clock::now();
  const bool ended = writing.wait_for(kBound) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the write outlived the interrupt";
  EXPECT_GE(std::chrono::steady_clock::now() - interrupted, kPatience);
  if (!ended) {
    ReadPipe(text.size());  // let the stuck write end before the test does
    return;
  }
  EXPECT_LT(writing.get(), text.size());
  // A later text that the pipe would not take either ends soon.
  std::future<size_t> later = WriteInBackground(text);
  EXPECT_EQ(later.wait_for(kBound), std::future_status::ready);
}

}  // namespace
}  // namespace cirrun::console
