// The strict decoder: key matching, null and absent values, type and range
// checks, and bodies that are not one JSON object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/datas/base.h"
#include "api/datas/job_run.h"
#include "api/datas/json.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "support/error_text.h"

namespace cirrun::datas {
namespace {

// A comma goes in front of a member only once the text has something in it, so "a" and "b" give
// "a,b" and an empty list gives "". The members passed in must not be empty: an empty first one
// would get no comma after it.
std::string Join(const std::vector<std::string>& members) {
  std::string joined;
  for (const std::string& member : members) {
    joined += (joined.empty() ? "" : ",") + member;
  }
  return joined;
}

TEST(DecodeJsonTest, MatchesKeysExactlyElseIgnoringCase) {
  struct Case {
    const char* name;
    std::string row;
    std::string want_id;
    // 0 stands for a row that fills no usage, since the field keeps its initial value.
    int64_t want_usage;
  };
  // A key that differs from the declared one only in case still fills the field. "ResourceUsage"
  // is the name of the C++ member, while its key is "UsageResource", so that row must decode
  // without error and fill nothing.
  const std::vector<Case> cases = {
      {"declared key", R"({"jobRunId":"a","UsageResource":7})", "a", 7},
      {"capitalised", R"({"JobRunId":"b"})", "b", 0},
      {"upper case", R"({"JOBRUNID":"c","usageresource":8})", "c", 8},
      {"usage under the field name is not its key", R"({"ResourceUsage":9})",
       "", 0},
      {"members in another order than the fields",
       R"({"UsageResource":8,"jobRunId":"g"})", "g", 8},
      {"last of repeated keys wins, any case",
       R"({"jobRunId":"d","JobRunId":"e","jobrunid":"f"})", "f", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListJobRunsResponse reply;
    // The row becomes the only item of the list, so keys are matched inside a nested record and
    // not at the top level of the body.
    const std::string body = R"({"Data":{"JobRuns":[)" + c.row + "]}}";
    ASSERT_OK(DecodeJson(body, reply));
    // This has to stop the test on failure, because the lines below dereference the optional list.
    ASSERT_TRUE(reply.Data.JobRuns.has_value());
    ASSERT_EQ(reply.Data.JobRuns->size(), 1u);
    EXPECT_EQ(reply.Data.JobRuns->at(0).JobRunId, c.want_id);
    EXPECT_EQ(reply.Data.JobRuns->at(0).ResourceUsage, c.want_usage);
  }
}

// Members are first tried on the field after the last one filled; any other
// order must fill the record alike through the search of its keys.
TEST(DecodeJsonTest, ReadsMembersInAnyOrderAlike) {
  // These stand in the order in which ToJson writes them. The joined text is both the input and
  // the expected output, so a member moved, or one missing that ToJson writes, fails the first
  // comparison below.
  const std::vector<std::string> members = {
      R"("AppId":"a")",           R"("AppName":"n")",
      R"("AppStatus":"RUNNING")", R"("jobRunId":"jr")",
      R"("SubmitTime":"t1")",     R"("StartTime":"t2")",
      R"("EndTime":"t3")",        R"("ReleaseVersion":"v")",
      R"("UsageResource":5)",     R"("GpuResourceUsage":6)",
  };
  const std::string want = "{" + Join(members) + "}";
  ListJobRunResponseBodyJobRun in_order;
  ASSERT_OK(DecodeJson(want, in_order));
  EXPECT_EQ(ToJson(in_order), want);

  std::vector<std::string> reversed(members.rbegin(), members.rend());
  // The list starts at its fourth member, "jobRunId", and ends with the first three, so the search
  // for a key has to go back to the start of the fields after the last one.
  std::vector<std::string> rotated(members.begin() + 3, members.end());
  rotated.insert(rotated.end(), members.begin(), members.begin() + 3);
  std::vector<std::string> interrupted;  // unknown and case-folded keys
  for (const std::string& member : members) {
    // An unknown key with an array as its value stands before each member, so the decoder must
    // skip a whole value and then find its place among the fields again.
    interrupted.push_back(R"("Other":[1])");
    // The fifth member is "SubmitTime". It is given in upper case here, yet the expected text
    // stays the same because ToJson writes the declared key, not the one that was read.
    interrupted.push_back(member == members[4] ? R"("SUBMITTIME":"t1")"
                                               : member);
  }
  for (const auto& order : {reversed, rotated, interrupted}) {
    SCOPED_TRACE(Join(order));
    ListJobRunResponseBodyJobRun run;
    ASSERT_OK(DecodeJson("{" + Join(order) + "}", run));
    EXPECT_EQ(ToJson(run), want);
  }
}

// Two fields whose keys differ only in case.
struct CaseTwins {
  std::string Lower;
  std::string Upper;
  static constexpr auto Fields() {
    // The order matters: "name" is listed first, so it takes a key such as "Name" that equals
    // neither declared key but matches both when case is ignored.
    return std::make_tuple(KeyedField("Lower", "name", &CaseTwins::Lower),
                           KeyedField("Upper", "NAME", &CaseTwins::Upper));
  }
};

TEST(DecodeJsonTest, PrefersTheExactKeyThenTheFirstFieldIgnoringCase) {
  CaseTwins twins;
  // "NAME" equals the second field's key, which must win although the first field also matches it
  // ignoring case. If the first match in field order were taken, "exact" would go to Lower, be
  // overwritten by "folded", and Upper would stay empty.
  ASSERT_OK(DecodeJson(R"({"NAME":"exact","Name":"folded"})", twins));
  EXPECT_EQ(twins.Upper, "exact");
  EXPECT_EQ(twins.Lower, "folded");
}

TEST(DecodeJsonTest, FillsEmbeddedFieldsFromTheSameLevel) {
  DetailWorkspaceResponse reply;
  // The workspace keys stand directly in "Data", with no object of their own, although the C++
  // record holds them one level down in WorkspaceData. "workspacename" shows that ignoring case
  // works for such embedded fields too.
  ASSERT_OK(DecodeJson(R"({"Code":0,"Data":{"WorkspaceId":"ws-1",)"
                       R"("workspacename":"main","AllocatedResources":12,)"
                       R"("SparkUser":"u","RunningJob":true}})",
                       reply));
  EXPECT_EQ(reply.Data.WorkspaceData.WorkspaceId, "ws-1");
  EXPECT_EQ(reply.Data.WorkspaceData.WorkspaceName, "main");
  EXPECT_EQ(reply.Data.WorkspaceData.AllocatedResources, 12);
  EXPECT_EQ(reply.Data.SparkUser, "u");
  EXPECT_TRUE(reply.Data.RunningJob);

  // One flat object fills three records here: the envelope, the request and the base inside the
  // request. Region is absent from the body and must stay empty without an error.
  RequestBody<GetJobRunRequest> request;
  ASSERT_OK(DecodeJson(R"({"Action":"GetJobRun","Version":"2024-08-14",)"
                       R"("WorkspaceId":"ws-1","JobRunId":"jr-1"})",
                       request));
  EXPECT_EQ(request.Envelope.Action, "GetJobRun");
  EXPECT_EQ(request.Envelope.Region, "");
  EXPECT_EQ(request.Request.Base.WorkspaceId, "ws-1");
  EXPECT_EQ(request.Request.JobRunId, "jr-1");
}

TEST(DecodeJsonTest, LeavesNullAndAbsentValuesEmpty) {
  // In the last body the outer object is one level and the 999 arrays make up the rest, 1000 in
  // all. One more bracket is refused, as RejectsBodiesThatAreNotOneObject shows.
  for (const std::string& body : std::vector<std::string>{
           R"({"Code":0})", R"({"Code":0,"Data":null})",
           R"({"Code":null,"Message":null,"Data":{"JobRunId":null,)"
           R"("SparkSubmitData":null,"ResourceUsage":null}})",
           R"({"Unknown":{"deep":[1,"x",{"y":null}]},"Data":{"Other":true}})",
           // 1000 levels deep, the most the parser accepts.
           R"({"Code":0,"Deep":)" + std::string(999, '[') +
               std::string(999, ']') + "}"}) {
    SCOPED_TRACE(body);
    GetJobRunResponse reply;
    ASSERT_OK(DecodeJson(body, reply));
    EXPECT_EQ(reply.Code, 0);
    EXPECT_EQ(reply.Message, "");
    // Comparing the JSON of both records checks every field that ToJson writes against a fresh
    // record, without naming them one by one.
    EXPECT_EQ(ToJson(reply.Data), ToJson(GetJobRunResponseBodyJobRun{}));
  }
}

TEST(DecodeJsonTest, KeepsEmptyListsAndMapsApartFromNull) {
  GetJobRunResponse reply;
  ASSERT_OK(DecodeJson(R"({"Data":{"SparkSubmitData":{"Conf":[],)"
                       R"("Jars":null,"ExtraArgs":["a",null],)"
                       R"("Params":{"k":"1","k":"2","n":null}}}})",
                       reply));
  const SparkSubmitData& data = reply.Data.SparkSubmitData;
  // An empty array gives a list that is present with no elements, while null and an absent key
  // both leave the optional without a value.
  EXPECT_EQ(data.Conf, std::vector<std::string>{});
  EXPECT_EQ(data.Jars, std::nullopt);
  EXPECT_EQ(data.Files, std::nullopt);
  // A null inside a list keeps its place as empty text, so the list has two elements and later
  // indexes would not shift.
  EXPECT_EQ(data.ExtraArgs, (std::vector<std::string>{"a", ""}));
  // The repeated key "k" takes its last value, and a null value becomes empty text instead of
  // dropping the key "n".
  EXPECT_EQ(data.Params,
            (std::map<std::string, std::string>{{"k", "2"}, {"n", ""}}));

  // This decodes into the record already filled above: the entries "k" and "n" must be gone, not
  // merged with the empty map.
  ASSERT_OK(DecodeJson(R"({"Data":{"SparkSubmitData":{"Params":{}}}})", reply));
  EXPECT_EQ(reply.Data.SparkSubmitData.Params,
            (std::map<std::string, std::string>{}));
}

TEST(DecodeJsonTest, ReadsIntegersAcrossTheWholeRange) {
  struct Case {
    const char* number;
    int64_t want;
  };
  for (const Case& c : std::vector<Case>{{"-9223372036854775808", INT64_MIN},
                                         {"9223372036854775807", INT64_MAX},
                                         {"-0", 0},
                                         {"42", 42}}) {
    SCOPED_TRACE(c.number);
    HttpResponse reply;
    // The digits are pasted in as text, so the decoder sees exactly what the table says, including
    // the sign of "-0".
    ASSERT_OK(DecodeJson(std::string(R"({"Code":)") + c.number + "}", reply));
    EXPECT_EQ(reply.Code, c.want);
  }
}

TEST(DecodeJsonTest, RejectsValuesOfTheWrongTypeOrRange) {
  struct Case {
    const char* name;
    std::string body;
    std::string want;
  };
  // The path in a message uses the declared key even where the body spells it otherwise: "code" is
  // reported as "Code". Numbers are repeated as the body writes them, so 1.0 and 1e2 are refused
  // by their form although their values are whole.
  const std::vector<Case> cases = {
      {"integer as text", R"({"Code":"0"})",
       R"(field "Code": expected integer, got string)"},
      {"key matched ignoring case", R"({"code":"0"})",
       R"(field "Code": expected integer, got string)"},
      {"fraction", R"({"Code":1.5})",
       R"(field "Code": expected integer, got number 1.5)"},
      {"whole number with fraction", R"({"Code":1.0})",
       R"(field "Code": expected integer, got number 1.0)"},
      {"exponent", R"({"Code":1e2})",
       R"(field "Code": expected integer, got number 1e2)"},
      {"above the range", R"({"Code":9223372036854775808})",
       R"(field "Code": expected integer, got number 9223372036854775808)"
       " (beyond the 64-bit range)"},
      {"below the range", R"({"Code":-9223372036854775809})",
       R"(field "Code": expected integer, got number -9223372036854775809)"
       " (beyond the 64-bit range)"},
      {"beyond unsigned 64 bits", R"({"Code":18446744073709551616})",
       R"(field "Code": expected integer, got number 18446744073709551616)"
       " (beyond the 64-bit range)"},
      {"integer as boolean", R"({"Code":true})",
       R"(field "Code": expected integer, got boolean)"},
      {"text as number", R"({"Message":5})",
       R"(field "Message": expected string, got number 5)"},
      {"record as text", R"({"Data":"x"})",
       R"(field "Data": expected object, got string)"},
      {"boolean as text",
       R"({"Data":{"SparkSubmitData":{"HighPriority":"true"}}})",
       R"(field "Data.SparkSubmitData.HighPriority": expected boolean, )"
       "got string"},
      {"list as object", R"({"Data":{"SparkSubmitData":{"Conf":{}}}})",
       R"(field "Data.SparkSubmitData.Conf": expected array, got object)"},
      {"list element", R"({"Data":{"SparkSubmitData":{"Conf":["a",1]}}})",
       R"(field "Data.SparkSubmitData.Conf[1]": expected string, )"
       "got number 1"},
      {"map as array", R"({"Data":{"SparkSubmitData":{"Params":[]}}})",
       R"(field "Data.SparkSubmitData.Params": expected object, got array)"},
      {"map value", R"({"Data":{"SparkSubmitData":{"Params":{"k":false}}}})",
       R"(field "Data.SparkSubmitData.Params.k": expected string, )"
       "got boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetJobRunResponse reply;
    reply.Code = 7;  // a failed decode leaves the record as it was
    const Error error = DecodeJson(c.body, reply);
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.message(), c.want);
    EXPECT_EQ(reply.Code, 7);
  }

  ListJobRunsResponse list;
  // Indexes in the path count from 0: the empty object at 0 decodes, and the 5 after it is
  // reported as JobRuns[1].
  const Error error = DecodeJson(R"({"Data":{"JobRuns":[{},5]}})", list);
  EXPECT_EQ(error.message(),
            R"(field "Data.JobRuns[1]": expected object, got number 5)");
}

TEST(DecodeJsonTest, RejectsBodiesThatAreNotOneObject) {
  struct Case {
    const char* name;
    std::string body;
    // Only the start of the message is compared, so the tests do not depend on the rest of the
    // parser's wording.
    std::string want_start;
  };
  // Columns count from 1. {"Code":0 has 9 characters, so its missing end is reported at column 10;
  // in the body with trailing text the brace is at 10, the space at 11 and the "x" at 12. The 1000
  // arrays inside one object make 1001 levels, one too many.
  const std::vector<Case> cases = {
      {"null", "null", "expected a JSON object, got null"},
      {"array", "[]", "expected a JSON object, got array"},
      {"string", R"("ok")", "expected a JSON object, got string"},
      {"number", "0", "expected a JSON object, got number 0"},
      {"html page", "<html><body>502 Bad Gateway</body></html>",
       "parse error at line 1, column 1: syntax error while parsing value"},
      {"empty", "", "parse error at line 1, column 1:"},
      {"cut short", R"({"Code":0)", "parse error at line 1, column 10:"},
      {"trailing text", R"({"Code":0} x)", "parse error at line 1, column 12:"},
      {"invalid byte outside strings", "{\xff}", "parse error"},
      {"nested too deep",
       R"({"x":)" + std::string(1000, '[') + std::string(1000, ']') + "}",
       "nesting deeper than 1000 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse reply;
    const Error error = DecodeJson(c.body, reply);
    ASSERT_FALSE(error.ok());
    // If the message is shorter than the expected start, substr returns what there is, and the
    // comparison fails instead of throwing.
    EXPECT_EQ(error.message().substr(0, c.want_start.size()), c.want_start)
        << error.message();
  }
}

TEST(DecodeJsonTest, ReadsInvalidUtf8InStringsAsReplacementCharacters) {
  HttpResponse reply;
  // Each of the three bytes gives one replacement character, as 0xC0 can start no valid sequence
  // and so does not take 0xAF with it. The letter after "\xaf" must not be a hex digit, or the
  // compiler would read it as part of the escape.
  ASSERT_OK(DecodeJson("{\"Message\":\"a\xff\xc0\xafz\"}", reply));
  EXPECT_EQ(reply.Message, "a\uFFFD\uFFFD\uFFFDz");
}

TEST(DecodeJsonTest, ReadsBackWhatTheWriterWrote) {
  GetJobRunResponse sent;
  sent.Code = -3;
  // The text mixes characters that JSON must escape (quote, backslash, control character) with
  // ones it may carry as they are.
  sent.Message = "quote \" backslash \\ <tag> & \u2028 \x01 é";
  sent.Data.JobRunId = "jr-1";
  // A value this large would not survive a detour through a double, which holds only 53 bits of
  // precision.
  sent.Data.RunningTime = INT64_MAX;
  sent.Data.SparkSubmitData.Conf = {{"a=b", ""}};
  sent.Data.SparkSubmitData.Params = {{{"--token", "t"}, {"z", ""}}};
  sent.Data.SparkSubmitData.HighPriority = true;

  GetJobRunResponse received;
  ASSERT_OK(DecodeJson(ToJson(sent), received));
  // The message is compared directly as well, because the two JSON texts could agree even if the
  // writer had changed a character.
  EXPECT_EQ(received.Message, sent.Message);
  EXPECT_EQ(ToJson(received), ToJson(sent));
}

}  // namespace
}  // namespace cirrun::datas
