/*
 * Checks how a driver-log reply is cut into its JSON head and the page text behind it. One table
 * keeps the head fixed and varies what follows; the other varies the head so that decoding fails.
 * Both compare the console output too, because the head is printed before it is decoded and so
 * shows up even when the split fails.
 */
#include "engines/spark/log_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "support/error_text.h"

namespace cirrun::engines::spark {
namespace {

TEST(GetMetaLogTest, SplitsMetaFromPageText) {
  const std::string meta = R"({"count":2,"total":9,"position":7})";
  struct Case {
    const char* name;
    std::string reply;
    std::string want_page;
  };
  // The one character after the closing brace is dropped as separator. A valid UTF-8 character
  // goes as a whole, two bytes for é and four for the emoji; otherwise a single byte goes. So of
  // C0 80 the 80 stays in the page, and of the cut-off E4 B8 the B8 stays.
  const std::vector<Case> cases = {
      {"meta only", meta, ""},
      {"meta and separator", meta + "\n", ""},
      {"lines after separator", meta + "\nline 7\nline 8", "line 7\nline 8"},
      {"multi-byte separator is one character", meta + "é{x}", "{x}"},
      {"four-byte separator", meta + "\xF0\x9F\x98\x80tail", "tail"},
      {"invalid byte counts alone", meta + "\xFFtail", "tail"},
      {"overlong form counts as one byte", meta + "\xC0\x80tail", "\x80tail"},
      {"cut-off character at the end", meta + "\xE4\xB8", "\xB8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::ScopedOutputCapture capture;
    Result<MetaLog> split = getMetaLog(c.reply);
    ASSERT_OK(split);
    EXPECT_EQ(split.value().page, c.want_page);
    EXPECT_EQ(split.value().meta.Count, 2);
    EXPECT_EQ(split.value().meta.Total, 9);
    EXPECT_EQ(split.value().meta.Position, 7);
    EXPECT_EQ(capture.Text(), "meta: " + meta + "\n");
  }
}

TEST(GetMetaLogTest, FailsWhenMetaDoesNotDecode) {
  struct Case {
    const char* name;
    std::string reply;
    std::string want_stdout;
    std::string want_error;
  };
  // The head runs up to and including the first closing brace, whatever stands before it. Without
  // a brace the head is empty, which explains the bare "meta: " line and the "unexpected end of
  // input" error.
  const std::vector<Case> cases = {
      {"no closing brace", "line 1\nline 2", "meta: \n",
       "parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"empty reply", "", "meta: \n",
       "parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"wrong type", R"({"total":"many"} x)",
       R"(meta: {"total":"many"})"
       "\n",
       "field \"total\": expected integer, got string"},
      {"not JSON before the brace", "<html>}</html>", "meta: <html>}\n",
       "parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: '<'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::ScopedOutputCapture capture;
    Result<MetaLog> split = getMetaLog(c.reply);
    ASSERT_FALSE(split.ok());
    EXPECT_EQ(split.error().message(), c.want_error);
    EXPECT_EQ(capture.Text(), c.want_stdout);
  }
}

}  // namespace
}  // namespace cirrun::engines::spark
