#include "console/output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "console/stdout_redirect.h"

namespace cirrun::console {
namespace {

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, n);
  }
  return text;
}

TEST(OutputTest, WritesWholeTextToStandardOutput) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Larger than a pipe buffer, so that the write needs more than one call
  // on some outputs.
  std::string big(200000, 'x');
  big += "作业\n";
  {
    StdoutRedirect redirect(::fileno(file));
    Write("first\n");
    Write(big);
  }
  EXPECT_EQ(ReadAll(file), "first\n" + big);
  std::fclose(file);
}

TEST(OutputTest, ClosedOutputIsIgnored) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  // The program ignores SIGPIPE, so a closed reader shows up as EPIPE.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  {
    StdoutRedirect redirect(fds[1]);
    Write("nobody reads this\n");
  }
  std::signal(SIGPIPE, previous);
  ::close(fds[1]);
  SUCCEED();  // reaching here means the write neither blocked nor crashed
}

TEST(OutputTest, CapturesNestAndRestore) {
  ScopedOutputCapture outer;
  Write("a");
  {
    ScopedOutputCapture inner;
    Write("b");
    EXPECT_EQ(inner.Text(), "b");
  }
  Write("c");
  EXPECT_EQ(outer.Text(), "ac");
}

}  // namespace
}  // namespace cirrun::console
