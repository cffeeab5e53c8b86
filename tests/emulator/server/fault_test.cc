/*
 * Checks fault injection in its three steps, without an emulator. ParseFault turns option text
 * into an action, a kind and a count, FaultQueue hands out the kind due for an action, and
 * FaultReply builds the reply for that kind.
 */
#include "emulator/server/fault.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/error_text.h"

namespace cirrun::emulator {
namespace {

// Passed to ParseFault as the service's list of actions. It does not know "*", so ParseFault has
// to accept that name by itself.
bool KnownAction(std::string_view name) {
  return name == "GetJobRun" || name == "StartJobRun";
}

TEST(FaultTest, ParsesActionKindAndCount) {
  struct Case {
    const char* text;
    Fault want;
  };
  // A fault without a count plays once.
  const Case cases[] = {
      {"GetJobRun:503", {"GetJobRun", FaultKind::kUnavailable, 1}},
      {"GetJobRun:429:3", {"GetJobRun", FaultKind::kTooMany, 3}},
      {"*:html502", {"*", FaultKind::kHtmlBadGateway, 1}},
      {"StartJobRun:reset:1", {"StartJobRun", FaultKind::kReset, 1}},
      {"StartJobRun:reset-after:12",
       {"StartJobRun", FaultKind::kResetAfter, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Fault> fault = ParseFault(c.text, KnownAction);
    ASSERT_OK(fault);
    EXPECT_EQ(fault.value(), c.want);
  }
}

TEST(FaultTest, RejectsMalformedValuesNamingThem) {
  const std::string shape = "--fault must be ACTION:KIND[:COUNT], got ";
  const std::string kind =
      "--fault KIND must be 503, 429, html502, reset or reset-after, got ";
  const std::string count =
      "--fault COUNT must be a whole number of 1 or more, got ";
  struct Case {
    const char* text;
    std::string error;
  };
  // An empty part is a shape error, even a count left empty after its colon. What follows the
  // second colon is taken whole as the count, so "2:3" is a bad count and not a bad shape. Kinds
  // are case sensitive, and the row of nines does not fit in 64 bits, so it must be refused and
  // not wrapped.
  const Case cases[] = {
      {"", shape + "\"\""},
      {"GetJobRun", shape + "\"GetJobRun\""},
      {":503", shape + "\":503\""},
      {"GetJobRun:", shape + "\"GetJobRun:\""},
      {"GetJobRun::2", shape + "\"GetJobRun::2\""},
      {"GetJobRun:503:", shape + "\"GetJobRun:503:\""},
      {"GetJobRunz:503",
       "--fault names no action of the service (or \"*\"), got "
       "\"GetJobRunz:503\""},
      {"GetJobRun:500", kind + "\"GetJobRun:500\""},
      {"GetJobRun:RESET", kind + "\"GetJobRun:RESET\""},
      {"GetJobRun:503:0", count + "\"GetJobRun:503:0\""},
      {"GetJobRun:503:-1", count + "\"GetJobRun:503:-1\""},
      {"GetJobRun:503:two", count + "\"GetJobRun:503:two\""},
      {"GetJobRun:503:2:3", count + "\"GetJobRun:503:2:3\""},
      {"GetJobRun:503:99999999999999999999",
       count + "\"GetJobRun:503:99999999999999999999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(testing::ErrorText(ParseFault(c.text, KnownAction)), c.error);
  }
}

TEST(FaultTest, QueuePlaysEachActionsFaultsInOrderAndAnyActionForAll) {
  // The first entry serves two GetJobRun calls. StartJobRun has no entry of its own and takes "*",
  // which is then used up, so its next call gets nothing. GetJobRun goes on to its later entry.
  FaultQueue queue({{"GetJobRun", FaultKind::kUnavailable, 2},
                    {"*", FaultKind::kReset, 1},
                    {"GetJobRun", FaultKind::kTooMany, 1}});
  const std::vector<std::pair<std::string, std::optional<FaultKind>>> plays = {
      {"GetJobRun", FaultKind::kUnavailable},
      {"GetJobRun", FaultKind::kUnavailable},
      {"StartJobRun", FaultKind::kReset},
      {"StartJobRun", std::nullopt},
      {"GetJobRun", FaultKind::kTooMany},
      {"GetJobRun", std::nullopt},
  };
  // Next uses up faults, so the rows depend on each other and must run in this order. The index is
  // traced because action names repeat.
  for (size_t i = 0; i < plays.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(queue.Next(plays[i].first), plays[i].second);
  }
}

TEST(FaultTest, RepliesStandInForTheAnswer) {
  const Reply unavailable = FaultReply(FaultKind::kUnavailable, "req-1");
  EXPECT_EQ(unavailable.status, 503);
  EXPECT_EQ(
      unavailable.body,
      R"({"Code":503,"Message":"service unavailable","RequestId":"req-1"})");
  EXPECT_EQ(unavailable.headers,
            (decltype(unavailable.headers){{"Retry-After", "1"}}));
  const Reply too_many = FaultReply(FaultKind::kTooMany, "req-2");
  EXPECT_EQ(too_many.status, 429);
  EXPECT_EQ(
      too_many.body,
      R"({"Code":429,"Message":"too many requests","RequestId":"req-2"})");
  EXPECT_EQ(too_many.headers, unavailable.headers);
  const Reply page = FaultReply(FaultKind::kHtmlBadGateway, "req-3");
  EXPECT_EQ(page.status, 502);
  EXPECT_EQ(page.content_type, "text/html");
  EXPECT_TRUE(page.body.starts_with("<html>")) << page.body;
  // Both kinds give a reply that drops the connection; whether the action is done first is not
  // visible here.
  for (FaultKind reset : {FaultKind::kReset, FaultKind::kResetAfter}) {
    EXPECT_TRUE(FaultReply(reset, "req-4").drop_connection);
  }
  EXPECT_FALSE(unavailable.drop_connection);
}

}  // namespace
}  // namespace cirrun::emulator
