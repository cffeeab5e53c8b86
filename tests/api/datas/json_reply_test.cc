// Convert and JudgeReply: the error values and the one log line each writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/datas/json.h"
#include "api/datas/spark_submit.h"
#include "common/known_secrets.h"
#include "mlog/log.h"
#include "support/error_text.h"

namespace cirrun::datas {
namespace {

// Sends the log to a file of its own and reads it back.
class ReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("cirrun_datas_" + std::to_string(getpid()) + "_" + test->name() +
             ".log");
    // Windows keeps a file open by the log from being removed at tear-down,
    // and process ids repeat there: a file of an earlier run may be left.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    mlog::Params params;
    params.Path = path_.string();
    params.MaxSize = 10;
    params.DisableStdOut = true;
    params.DisableUdpLog = true;
    mlog::Init(params);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  // The log text written since the last call.
  std::string NewLog() {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string added = all.substr(std::min(read_, all.size()));
    read_ = all.size();
    return added;
  }

  // `log` is one error entry whose message is `message_line`.
  static void ExpectOneErrorLine(const std::string& log,
                                 const std::string& message_line) {
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("[E] "), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("): " + message_line)) << log;
  }

  std::filesystem::path path_;
  std::size_t read_ = 0;
};

TEST_F(ReplyTest, ConvertDecodesAReplyAndLogsNothing) {
  GetJobRunResponse reply;
  ASSERT_OK(Convert(R"({"Code":0,"Data":{"JobRunId":"jr-1"}})", reply));
  EXPECT_EQ(reply.Data.JobRunId, "jr-1");
  EXPECT_EQ(NewLog(), "");
}

TEST_F(ReplyTest, ConvertFailureLogsTheBodyAndReturnsIt) {
  struct Case {
    const char* name;
    std::string body;
    std::string want_log;
  };
  const std::vector<Case> cases = {
      {"text code", R"({"Code":"0"})",
       R"(convert body: {"Code":"0"},  error: field "Code": expected integer, )"
       "got string\n"},
      {"null body", "null",
       "convert body: null,  error: expected a JSON object, got null\n"},
      {"html page", "<html>busy</html>",
       // The input the parser echoes ("; last read: ...") is left out: it can
       // be a piece of a credential.
       "convert body: <html>busy</html>,  error: parse error at line 1, "
       "column 1: syntax error while parsing value - invalid literal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse reply;
    const Error error = Convert(c.body, reply);
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.message(), "rsp body: " + c.body);
    ExpectOneErrorLine(NewLog(), c.want_log);
  }
}

TEST_F(ReplyTest, JudgeReplyTakesCodeZeroAsSuccess) {
  HttpResponse reply;
  reply.Message = "ignored";
  EXPECT_OK(JudgeReply(reply, ""));
  EXPECT_EQ(NewLog(), "");
}

TEST_F(ReplyTest, JudgeReplyTurnsOtherCodesIntoTheMessage) {
  struct Case {
    int64_t code;
    std::string message;
  };
  for (const Case& c : {Case{500, "workspace not found"}, Case{500, ""},
                        Case{-1, "negative"}}) {
    SCOPED_TRACE(c.message);
    HttpResponse reply;
    reply.Code = c.code;
    reply.Message = c.message;
    const Error error = JudgeReply(reply, "");
    EXPECT_FALSE(error.ok());
    EXPECT_EQ(error.message(), c.message);
    const std::string want_log = "result code: " + std::to_string(c.code) +
                                 ", message: " + c.message + "\n";
    ExpectOneErrorLine(NewLog(), want_log);
  }
}

TEST_F(ReplyTest, RefusalEchoingACredentialOfItsBodyShowsItMasked) {
  const std::string body =
      R"({"Code":500,"Message":"bad pw-of-refusal","sparkpassword":)"
      R"("pw-of-refusal"})";
  HttpResponse reply;
  ASSERT_OK(Convert(body, reply));
  const Error error = JudgeReply(reply, body);
  EXPECT_EQ(MaskKnownSecrets(error.message()), "bad ******");
  ExpectOneErrorLine(NewLog(), "result code: 500, message: bad ******\n");
}

}  // namespace
}  // namespace cirrun::datas
