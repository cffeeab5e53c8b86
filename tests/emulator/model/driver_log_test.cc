/*
 * Checks how a simulated driver log is sized, addressed and printed. The length follows from the
 * time asked about: preloaded lines are there from the start, and one more line appears per 200 ms
 * of running. AddressPage turns a page number, page size and offset into a span of lines, and
 * DriverLogPage prints that span after a line of JSON metadata.
 */
#include "emulator/model/driver_log.h"

#include <gtest/gtest.h>

#include "emulator/model/fake_clock.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

TEST(AddressPageTest, NeverCrossesIntoTheNextPageNorPastTheEnd) {
  struct Case {
    const char* name;
    int64_t total, page, size, from;
    int64_t position, count;
  };
  // The position is page * size + from, and the count is the smaller of what is left of the page
  // and of the log. Page 1 of 10,000 from 5,000 starts at 15,000 with 5,000 lines to go. Past
  // either end the count is 0, never negative, though the position is still reported.
  const Case cases[] = {
      {"length request", 35000, 0, 1, 0, 0, 1},
      {"whole first page", 35000, 0, 10000, 0, 0, 10000},
      {"rest of a page", 35000, 1, 10000, 5000, 15000, 5000},
      {"last page is short", 35000, 3, 10000, 0, 30000, 5000},
      {"offset within the last page", 35010, 3, 10000, 5005, 35005, 5},
      {"at the end", 35000, 3, 10000, 5000, 35000, 0},
      {"past the end", 100, 5, 10000, 0, 50000, 0},
      {"offset beyond the page size", 35000, 0, 10, 20, 20, 0},
      {"size zero", 35000, 2, 0, 0, 0, 0},
      {"empty log", 0, 0, 10000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageSpan span = AddressPage(c.total, c.page, c.size, c.from);
    EXPECT_EQ(span.position, c.position);
    EXPECT_EQ(span.count, c.count);
  }
}

TEST(DriverLogTest, GrowsOneLinePerIntervalWhileRunning) {
  const TimePoint t0 = TestEpoch();
  DriverLog log{.submitted = t0,
                .started = t0 + milliseconds(1000),
                .ended = t0 + milliseconds(3000)};
  EXPECT_EQ(DriverLogLength(log, t0), 0);
  // A line appears only when its full interval has passed: 199 ms after the start gives none, 200
  // ms gives one.
  EXPECT_EQ(DriverLogLength(log, t0 + milliseconds(1199)), 0);
  EXPECT_EQ(DriverLogLength(log, t0 + milliseconds(1200)), 1);
  EXPECT_EQ(DriverLogLength(log, t0 + milliseconds(2000)), 5);
  // Growth stops at the end of the run: 3,000 - 1,000 ms at 200 ms a line is 10 lines, however
  // late the question comes.
  EXPECT_EQ(DriverLogLength(log, t0 + milliseconds(9000)), 10);
  log.preloaded_lines = 35000;
  EXPECT_EQ(DriverLogLength(log, t0), 35000);
  EXPECT_EQ(DriverLogLength(log, t0 + milliseconds(9000)), 35010);
}

TEST(DriverLogTest, PageIsMetaThenOneSeparatorThenLinesWithoutFinalNewline) {
  const TimePoint t0 = TestEpoch();
  const DriverLog log{.submitted = t0,
                      .preloaded_lines = 2,
                      .started = t0 + milliseconds(1000)};
  // At 1,400 ms the run has added 2 lines to the 2 preloaded ones. Skipping one leaves 3, and
  // steps count from 1, so position 1 prints as step 2. The preloaded line bears the submission
  // time, the others the moment each appeared.
  EXPECT_EQ(DriverLogPage(log, {.page = 0, .size = 10000, .from = 1},
                          t0 + milliseconds(1400)),
            R"({"count":3,"total":4,"position":1,"page":"0","size":"10000",)"
            R"("from":"1","tail":"false","version":1})"
            "\n"
            "2024-08-14 10:00:00.000 INFO driver: step 2\n"
            "2024-08-14 10:00:01.200 INFO driver: step 3\n"
            "2024-08-14 10:00:01.400 INFO driver: step 4");
}

TEST(DriverLogTest, EmptyPageEndsWithTheSeparator) {
  EXPECT_EQ(DriverLogPage(DriverLog{}, {.page = 0, .size = 1, .from = 0},
                          TestEpoch()),
            R"({"count":0,"total":0,"position":0,"page":"0","size":"1",)"
            R"("from":"0","tail":"false","version":1})"
            "\n");
}

}  // namespace
}  // namespace cirrun::emulator
