// The list command every engine runs, on a list of its own: the heading's
// counts, the leading number column and the engine's failure line.
#include "engines/commands/list_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/client.h"
#include "api/connection.h"
#include "api/datas/job_run.h"
#include "api/datas/ray_submit.h"
#include "console/message.h"
#include "console/output.h"
#include "engines/base_client.h"
#include "engines/fake_service_test.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"

namespace cirrun::engines {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Job runs listed by name and state, numbered or not.
template <ListHeadingCounts kCounts, bool kNumbered>
struct RunsList {
  using Request = datas::ListJobRunsRequest;
  // The heading text must have as many slots as kCounts supplies, with the table last: one count
  // for kAsked, two otherwise. Reading 7 asked for, the first gives "asked 7" and then the table
  // on the next line.
  static constexpr ListTexts kTexts = {"ListRuns",
                                       "listing runs",
                                       "runs failed: {}",
                                       kCounts == ListHeadingCounts::kAsked
                                           ? "asked {}\n{}"
                                           : "counts {} {}\n{}",
                                       kCounts,
                                       kNumbered};
  static constexpr auto kList = &datas::ListRayJobRspData::JobRuns;
  // The second string of a column is printed under its name as the rule line. It does not stand in
  // for an empty cell: a run without a State prints a blank.
  static constexpr std::array<console::TabColumn, 2> kColumns = {
      {{"Name", "--"}, {"State", "--"}}};
  static void Row(const datas::GetRayJobRunRspData& run, const auto& cells) {
    cells(run.Name, run.State);
  }
};

class ListCommandTest : public FakeServiceTest {
 protected:
  ListCommandTest() : FakeServiceTest("") {}

  // Returns what the command printed and hands its error out through the reference, so one call
  // lets a test check both.
  template <class View>
  std::string Listed(const std::string& reply, Error& error) {
    transport_->Reply(200, reply);
    console::ScopedOutputCapture capture;
    // 7 is the count asked for. It goes out as MaxResults in the request and is the number a
    // kAsked heading shows.
    error = ListAndPrint<View>(BaseClient{connection_, client_, ""}, 7)
                .error_or_ok();
    return capture.Text();
  }
};

// The counts 3 and 40 differ from each other, from the 7 asked for and from the two rows, so a
// heading that took its number from the wrong place would show it. The second run has no State, to
// cover a missing field.
const char* const kTwoRuns =
    R"({"Code":0,"Data":{"MaxResults":3,"TotalCount":40,"JobRuns":[)"
    R"({"Name":"pi","State":"RUNNING"},{"Name":"etl"}]}})";

TEST_F(ListCommandTest, HeadingCountsAndNumbersFollowTheView) {
  Error error;
  // The total comes before the maximum, hence 40 and then 3, and the added ID column numbers the
  // rows from 1.
  EXPECT_EQ((Listed<RunsList<ListHeadingCounts::kTotalAndMaxResults, true>>(
                kTwoRuns, error)),
            "counts 40 3\n"
            "ID   |Name |State   |\n"
            "---- |--   |--      |\n"
            "1    |pi   |RUNNING |\n"
            "2    |etl  |        |\n");
  EXPECT_OK(error);
  // The count asked for, not the counts the reply gives.
  EXPECT_EQ(
      (Listed<RunsList<ListHeadingCounts::kAsked, false>>(kTwoRuns, error)),
      "asked 7\n"
      "Name |State   |\n"
      "--   |--      |\n"
      "pi   |RUNNING |\n"
      "etl  |        |\n");
  // Each Listed call sends one request, so index 1 below is the kAsked listing.
  ASSERT_EQ(transport_->requests.size(), 2u);
  EXPECT_EQ(
      transport_->requests[1].body,
      R"({"Action":"ListRuns","Version":"2024-08-14","WorkspaceId":"ws-1",)"
      R"("MaxResults":7})");
  EXPECT_THAT(log_.Text(), HasSubstr("listing runs\n"));
}

TEST_F(ListCommandTest, FailureIsLoggedWithTheViewsLineAndPrintsNothing) {
  Error error;
  // The HTTP status is still 200 here; the non-zero Code in the body is what makes the reply a
  // failure.
  EXPECT_EQ((Listed<RunsList<ListHeadingCounts::kAsked, false>>(
                R"({"Code":1,"Message":"no access"})", error)),
            "");
  EXPECT_EQ(error.message(), "no access");
  EXPECT_THAT(log_.Text(), HasSubstr("runs failed: no access\n"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("asked")));
}

}  // namespace
}  // namespace cirrun::engines
