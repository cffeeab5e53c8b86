/*
 * Runs a printer's loop on its own thread while the test thread logs texts and ends the loop, then
 * compares what was written. Close and Stop both end the loop, but only Close adds an empty line.
 * The channel test takes the bounded queue by itself, with a second thread that blocks on it.
 */
#include "engines/spark/log_printer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/output.h"
#include "console/service_text.h"
#include "engines/spark/log_channel.h"
#include "engines/spark/log_slow_console.h"

namespace cirrun::engines::spark {
namespace {

using std::chrono::milliseconds;

TEST(DefaultPrinterTest, CloseWaitsForEveryTextThenWritesEmptyLine) {
  SlowConsole writer;
  defaultPrinter printer(writer.Writer());
  std::thread loop([&] { printer.Run(); });
  for (const char* text : {"a", "", "b\nc", "d", "e"}) {
    printer.Log(text);
  }
  printer.Close();
  // Read before the join, so Close itself must have waited for the slow writes. Five texts give
  // four writes, as the empty one is skipped; the last "\n" is Close's own.
  EXPECT_EQ(writer.Writes(),
            (std::vector<std::string>{"a\n", "b\nc\n", "d\n", "e\n", "\n"}));
  loop.join();  // Run has returned after Close
}

TEST(DefaultPrinterTest, StopEndsRunWithoutEmptyLine) {
  SlowConsole writer;
  defaultPrinter printer(writer.Writer());
  std::thread loop([&] { printer.Run(); });
  printer.Log("a");
  printer.Stop();
  loop.join();
  EXPECT_EQ(writer.Writes(), std::vector<std::string>{"a\n"});
}

TEST(DefaultPrinterTest, ConsolePrinterShowsDriverLinesAsServiceText) {
  const std::string line = "step\x1b[2J\tdone\xc2\x9b";
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    console::SetServiceTextEscaped(terminal);
    console::ScopedOutputCapture capture;
    const std::shared_ptr<Printer> printer = NewDefaultPrinter();
    std::thread loop([&] { printer->Run(); });
    printer->Log(line);
    printer->Close();
    loop.join();
    // On a terminal ESC and U+009B (bytes C2 9B) come out as visible escapes while the tab stays;
    // a pipe gets the bytes unchanged.
    EXPECT_EQ(capture.Text(),
              terminal ? "step\\x1b[2J\tdone\\x9b\n\n" : line + "\n\n");
  }
  // The setting outlives the loop, so escaping is left off for the tests that follow.
  console::SetServiceTextEscaped(false);
}

TEST(LogChannelTest, HoldsOneTextAndDrainsAfterClose) {
  LogChannel channel(1);
  ASSERT_TRUE(channel.Send("first"));
  std::atomic<bool> second_sent = false;
  std::thread sender([&] {
    EXPECT_TRUE(channel.Send("second"));
    second_sent = true;
  });
  // The sender must still be waiting: the channel is full.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(second_sent.load());
  EXPECT_EQ(channel.Receive(), "first");
  sender.join();
  channel.Close();
  EXPECT_FALSE(channel.Send("late"));
  // Closing refuses new texts but keeps the queued one; nullopt comes once the queue is empty.
  EXPECT_EQ(channel.Receive(), "second");
  EXPECT_EQ(channel.Receive(), std::nullopt);
}

}  // namespace
}  // namespace cirrun::engines::spark
