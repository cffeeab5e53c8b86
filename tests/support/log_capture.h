// Sends the diagnostic log to a temporary file for one test and reads it back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mlog/log.h"

namespace cirrun::testing {

class LogCapture {
 public:
  LogCapture() : path_(UniquePath()) {
    std::filesystem::remove(path_);
    mlog::Init({.Path = path_.string(),
                .DisableStdOut = true,
                .Level = mlog::kLevelDebug,
                .DisableUdpLog = true});
  }
  ~LogCapture() {
    // Back to standard output, so no later test writes into this file.
    mlog::Init({.DisableStdOut = true, .DisableUdpLog = true});
    std::filesystem::remove(path_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Everything logged so far.
  std::string Text() const {
    std::ifstream in(path_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  static std::filesystem::path UniquePath() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(::testing::TempDir()) /
           (std::string(info->test_suite_name()) + "_" + info->name() + ".log");
  }

  std::filesystem::path path_;
};

}  // namespace cirrun::testing
