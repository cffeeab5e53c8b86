// A reply's long list left in its text: the items read one at a time must
// be what the whole decode gives, and every failure the same.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "api/datas/json.h"
#include "api/datas/ray_submit.h"
#include "support/error_text.h"

namespace cirrun::datas {
namespace {

using json::ListedItems;
using json::detail::kLongArray;

// Tells the list-leaving decoder which list of the reply to leave in the text. It returns a
// reference into the reply it is given, so the result is valid only as long as that reply.
auto RunsOf(ListRayJobRsp& reply) -> Slice<GetRayJobRunRspData>& {
  return reply.Data.JobRuns;
}

// Each item as JSON, from the whole decode of `body`.
std::vector<std::string> WholeItems(const std::string& body) {
  ListRayJobRsp reply;
  // This check cannot be a fatal one, since gtest's fatal assertions work only in functions that
  // return void.
  EXPECT_OK(DecodeJson(body, reply));
  std::vector<std::string> items;
  // A null or absent list yields no items, just like an empty one.
  for (const GetRayJobRunRspData& run :
       reply.Data.JobRuns.value_or(std::vector<GetRayJobRunRspData>())) {
    items.push_back(ToJson(run));
  }
  return items;
}

// A list of `runs` runs, each with `confs` texts in its Conf list.
std::string LongList(int runs, int confs) {
  // LongList(2, 1) gives two runs, "r0" and "r1", each with the Conf list ["c0"]. The "]}}" in the
  // loop closes Conf, RaySubmitData and the run; the last one closes JobRuns, Data and the body.
  std::string body = R"({"Data":{"JobRuns":[)";
  for (int run = 0; run < runs; ++run) {
    // The separator is made a std::string first because two character pointers cannot be joined
    // with +.
    body += std::string(run == 0 ? "" : ",") + R"({"JobRunId":"r)" +
            std::to_string(run) + R"(","RaySubmitData":{"Conf":[)";
    for (int conf = 0; conf < confs; ++conf) {
      body += std::string(conf == 0 ? "" : ",") + R"("c)" +
              std::to_string(conf) + R"(")";
    }
    body += "]}}";
  }
  return body + "]}}";
}

// The list reads a reply's text, so none can be kept past the decoder's call.
static_assert(!std::is_copy_constructible_v<ListedItems<GetRayJobRunRspData>> &&
              !std::is_move_constructible_v<ListedItems<GetRayJobRunRspData>>);

TEST(ListedItemsTest, ReadsTheItemsTheWholeDecodeGives) {
  struct Case {
    const char* name;
    std::string body;
  };
  // In the first body, item "a" sets a running time, a Conf list and a priority that "b" lacks, so
  // values carried over from one item to the next would show up in the comparison.
  const std::vector<Case> cases = {
      {"fields set in one item and not the next",
       R"({"Data":{"TotalCount":9,"JobRuns":[)"
       R"({"JobRunId":"a","Name":"n","RunningTime":5,)"
       R"("RaySubmitData":{"Conf":["x"],"HighPriority":true}},)"
       R"({"JobRunId":"b","Name":null},)"
       R"({"jobrunid":"c","RAYSUBMITDATA":{"Name":"long enough to leave )"
       R"(the small-string room"}}]}})"},
      {"repeated list key: the last array", R"({"Data":{"JobRuns":[{"Name":)"
                                            R"("first"}],"JobRuns":[{"Name":)"
                                            R"("second"},{}]}})"},
      {"null after an array keeps the array",
       R"({"Data":{"JobRuns":[{"Name":"kept"}],"JobRuns":null}})"},
      {"null list", R"({"Data":{"JobRuns":null}})"},
      {"absent list", R"({"Data":{}})"},
      {"empty list", R"({"Data":{"JobRuns":[]}})"},
      // Around the length from which the check notes an array's count.
      {"one item short of a long list", LongList(kLongArray - 1, 2)},
      {"long list of long lists", LongList(kLongArray, kLongArray + 1)},
      {"longer list", LongList(kLongArray + 1, kLongArray - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRayJobRsp reply;
    const std::vector<std::string> want = WholeItems(c.body);
    int used = 0;
    ASSERT_TRUE(DecodeJsonLeavingList(
                    c.body, reply, RunsOf,
                    [&](ListedItems<GetRayJobRunRspData>& items) {
                      ++used;
                      // A fatal failure here leaves only the lambda, not the test. The count is
                      // raised before it, so the check of `used` below still holds.
                      ASSERT_EQ(items.size(), want.size());
                      // Twice, as a table reads them: measuring, then
                      // writing.
                      for (int pass = 0; pass < 2; ++pass) {
                        for (std::size_t i = 0; i < items.size(); ++i) {
                          EXPECT_EQ(ToJson(items[i]), want[i]) << "item " << i;
                        }
                      }
                    })
                    .ok());
    // The callback runs exactly once even when the list is null, absent or empty; it then gets a
    // list of size 0.
    EXPECT_EQ(used, 1);
    // The items are reachable only through the callback: the reply's own list stays without a
    // value even when the body has one.
    EXPECT_FALSE(reply.Data.JobRuns.has_value());
  }
}

TEST(ListedItemsTest, ReadsItemsAskedForOutOfOrder) {
  std::string body = R"({"Data":{"JobRuns":[)";
  for (int i = 0; i < 100; ++i) {  // long enough to have its count noted
    body += (i == 0 ? "" : ",") + std::string(R"({"JobRunId":"r)") +
            std::to_string(i) + R"("})";
  }
  body += "]}}";
  ListRayJobRsp reply;
  ASSERT_TRUE(
      DecodeJsonLeavingList(
          body, reply, RunsOf,
          [](ListedItems<GetRayJobRunRspData>& items) {
            ASSERT_EQ(items.size(), 100u);
            // The order covers a jump forward, the same item twice in a row, a step back, the last
            // item, and a return to the start.
            for (const std::size_t i : {0u, 57u, 57u, 3u, 99u, 0u, 1u}) {
              EXPECT_EQ(items[i].JobRunId, "r" + std::to_string(i));
            }
          })
          .ok());
}

TEST(ListedItemsTest, FailsAsTheWholeDecodeFails) {
  // The faults lie deep in an item, in a later item, in the type of the list itself, in a field
  // after a good list, in a missing last brace, and in a body that is no object.
  const std::vector<std::string> bodies = {
      R"({"Data":{"JobRuns":[{},{},{"RaySubmitData":{"Conf":[1]}}]}})",
      R"({"Data":{"JobRuns":[{"Name":"ok"},{"RunningTime":1.5}]}})",
      R"({"Data":{"JobRuns":{}}})",
      R"({"Data":{"JobRuns":[{}],"TotalCount":"9"}})",
      R"({"Data":{"JobRuns":[{}]})",
      R"([])",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    ListRayJobRsp whole;
    const Error want = DecodeJson(body, whole);
    ASSERT_FALSE(want.ok());
    ListRayJobRsp reply;
    reply.Code = 7;  // a failed decode leaves the record as it was
    int used = 0;
    const Error error = DecodeJsonLeavingList(
        body, reply, RunsOf,
        [&](ListedItems<GetRayJobRunRspData>&) { ++used; });
    // The expected message is taken from the whole decode, so the two ways of reading are held to
    // the same wording and the same path.
    EXPECT_EQ(error.message(), want.message());
    EXPECT_EQ(reply.Code, 7);
    // In the fourth body the list is sound and the fault follows it, yet the callback must not
    // run: the whole body has to pass before any item is handed out.
    EXPECT_EQ(used, 0);
  }
}

TEST(ListedItemsTest, ConvertAndJudgeListUsesOnlyAJudgedReply) {
  struct Case {
    const char* name;
    std::string body;
    std::string want_error;  // empty: success
  };
  // The second body decodes well but carries a code other than 0, so its message becomes the
  // error. The third fails in decoding, and the error then holds the body itself.
  const std::vector<Case> cases = {
      {"success", R"({"Code":0,"Data":{"TotalCount":2,"JobRuns":[{},{}]}})",
       ""},
      {"refused", R"({"Code":500,"Message":"no workspace","Data":{}})",
       "no workspace"},
      {"undecodable", R"({"Code":0,"Data":{"JobRuns":[5]}})",
       R"(rsp body: {"Code":0,"Data":{"JobRuns":[5]}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int used = 0;
    // The list is named here by a pointer to a member of the reply's Data, not by a function such
    // as RunsOf.
    const Error error =
        ConvertAndJudgeList(c.body, &ListRayJobRspData::JobRuns,
                            [&](const ListRayJobRsp& reply,
                                ListedItems<GetRayJobRunRspData>& items) {
                              ++used;
                              EXPECT_EQ(reply.Data.TotalCount, 2);
                              EXPECT_EQ(items.size(), 2u);
                            });
    EXPECT_EQ(error.message(), c.want_error);
    // The callback runs once on success and not at all after either kind of failure.
    EXPECT_EQ(used, c.want_error.empty() ? 1 : 0);
  }
}

}  // namespace
}  // namespace cirrun::datas
