#include "console/output.h"

#include <fcntl.h>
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

TEST(OutputTest, FailingOutputLosesTheTextAndLaterWritesGoThrough) {
  // The program ignores SIGPIPE, so a closed reader shows up as EPIPE.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* name;
    bool closed_pipe;  // else a full device
  };
  for (const Case& c :
       {Case{"closed pipe", true}, Case{"full device", false}}) {
    SCOPED_TRACE(c.name);
    int failing = -1;
    int fds[2] = {-1, -1};
    if (c.closed_pipe) {
      ASSERT_EQ(::pipe(fds), 0);
      ::close(fds[0]);
      failing = fds[1];
    } else {
      failing = ::open("/dev/full", O_WRONLY);
      ASSERT_GE(failing, 0);
    }
    {
      StdoutRedirect redirect(failing);
      Write("lost\n");
    }
    ::close(failing);
    // Nothing of the lost text is kept back to come out later.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      StdoutRedirect redirect(::fileno(file));
      Write("after\n");
    }
    EXPECT_EQ(ReadAll(file), "after\n");
    std::fclose(file);
  }
  std::signal(SIGPIPE, previous);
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
