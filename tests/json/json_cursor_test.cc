// The one-pass JSON reading: the strict check agrees with the parser
// library, and strings and numbers read as the library reads them.
#include "json/json_cursor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "common/record.h"
#include "json/json_reader.h"
#include "support/error_text.h"

namespace cirrun::json {
namespace {

struct Text {
  std::string Value;
  int64_t Number = 0;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Value", &Text::Value),
                           Field("Number", &Text::Number));
  }
};

struct Keys {
  MapDb Map;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Map", &Keys::Map));
  }
};

// The library is the reference: whatever it refuses must be refused with its
// message, whatever it accepts must be read.
TEST(JsonCheckTest, AcceptsExactlyWhatTheParserLibraryAccepts) {
  const std::string texts[] = {
      R"({})",
      R"( {"a" : [ 1 , -0 , 2.5e-3 , 1E+2 , true , false , null ]} )",
      "\xEF\xBB\xBF{}",
      "\xEF\xBB{}",
      R"({"a":1,})",
      R"({"a":[1,]})",
      R"({,"a":1})",
      R"({"a" 1})",
      R"({"a":01})",
      R"({"a":-})",
      R"({"a":1.})",
      R"({"a":.5})",
      R"({"a":1e})",
      R"({"a":+1})",
      R"({"a":tru})",
      R"({"a":nulll})",
      R"({"a":"\x"})",
      R"({"a":"\u12"})",
      R"({"a":"\ud800"})",
      R"({"a":"\udc00"})",
      R"({"a":"\ud800\u0041"})",
      R"({"a":"\ud83d\ude00"})",
      "{\"a\":\"\x01\"}",
      "{\"a\":\"\x7f\"}",
      R"({"a":"unterminated})",
      R"({"a":1} {})",
      R"({"a":1}   )",
      "{\"a\":1}\x0b",
      R"(/*c*/{})",
      R"({'a':1})",
      "",
      "   ",
      R"("text")",
      R"(12)",
      R"([{"a":[{"b":{}}]}])",
      R"({"a":[}])",
      R"({"a":{]})",
      std::string(1000, '[') + std::string(1000, ']'),
      std::string(1001, '[') + std::string(1001, ']'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    detail::JsonDocument document;
    auto checked = detail::CheckJson(text, document);
    bool deep = text.size() > 2000;
    EXPECT_EQ(checked.ok(), nlohmann::json::accept(text) && !deep);
    if (!checked.ok()) {
      EXPECT_TRUE(checked.error().message().starts_with(
          deep ? "nesting deeper than 1000 levels" : "parse error at "))
          << checked.error().message();
    }
  }
}

TEST(JsonCheckTest, ReadsStringsAndNumbersAsTheLibraryDoes) {
  struct Case {
    std::string value;   // a JSON string
    std::string number;  // a JSON number
  };
  const Case cases[] = {
      {R"("plain")", "0"},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "-0"},
      {R"("\u00e9\u4f5c\ud83d\ude00 and \u0000")", "9223372036854775807"},
      {R"("\\u0041 is not an escape")", "-9223372036854775808"},
      {"\"作业\"", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Text text;
    ASSERT_OK(ReadRecord(
        R"({"Value":)" + c.value + R"(,"Number":)" + c.number + "}", text));
    EXPECT_EQ(text.Value, nlohmann::json::parse(c.value).get<std::string>());
    EXPECT_EQ(text.Number, nlohmann::json::parse(c.number).get<int64_t>());
  }
}

// Strings are scanned eight bytes at a time up to a quote or a backslash;
// wherever one falls in a word, and whatever bytes share the word, the
// string must read as the library reads it, as a value and as a key.
TEST(JsonCheckTest, ReadsEscapesWhereverTheyFallInAWord) {
  for (const std::string escape : {R"(\")", R"(\\)", R"(\u00e9)", R"(\n)"}) {
    for (const std::string filler : {"a", R"(\u00ff)", "\xc3\xa9", "\x7f"}) {
      for (std::size_t before = 0; before <= 17; ++before) {
        std::string value = "\"";
        for (std::size_t i = 0; i < before; ++i) {
          value += filler;
        }
        value += escape + filler + "\"";
        SCOPED_TRACE(value);
        const std::string want =
            nlohmann::json::parse(value).get<std::string>();
        Text text;
        ASSERT_OK(ReadRecord(R"({"Value":)" + value + "}", text));
        EXPECT_EQ(text.Value, want);
        Keys keys;
        ASSERT_OK(ReadRecord(R"({"Map":{)" + value + R"(:"x"}})", keys));
        EXPECT_TRUE(keys.Map.has_value() && keys.Map->contains(want));
      }
    }
  }
}

// A list reply as the service sends it: rows under keys other than their
// fields' names.
struct Run {
  std::string JobRunId;
  int64_t ResourceUsage = 0;
  static constexpr auto Fields() {
    return std::make_tuple(
        KeyedField("JobRunId", "jobRunId", &Run::JobRunId),
        KeyedField("ResourceUsage", "UsageResource", &Run::ResourceUsage));
  }
};

struct Runs {
  Slice<Run> JobRuns;
  static constexpr auto Fields() {
    return std::make_tuple(Field("JobRuns", &Runs::JobRuns));
  }
};

struct RunsReply {
  Runs Data;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Data", &RunsReply::Data));
  }
};

TEST(JsonCheckTest, LongListsKeepEveryRowAndItsPlaceInMessages) {
  std::string body = R"({"Data":{"JobRuns":[)";
  for (int i = 0; i < 3000; ++i) {
    body += R"({"jobRunId":"jr-)" + std::to_string(i) +
            R"(","Skipped":{"x":[1,{"y":"]"}]},"UsageResource":)" +
            std::to_string(i) + "},";
  }
  RunsReply failed;
  EXPECT_EQ(testing::ErrorText(
                ReadRecord(body + R"({"UsageResource":"7"}]}})", failed)),
            "field \"Data.JobRuns[3000].UsageResource\": expected integer, "
            "got string");
  RunsReply reply;
  ASSERT_OK(ReadRecord(body + R"({"UsageResource":7}]}})", reply));
  ASSERT_EQ(reply.Data.JobRuns->size(), 3001u);
  EXPECT_EQ(reply.Data.JobRuns->at(2999).JobRunId, "jr-2999");
  EXPECT_EQ(reply.Data.JobRuns->at(2999).ResourceUsage, 2999);
}

}  // namespace
}  // namespace cirrun::json
