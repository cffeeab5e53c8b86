/*
 * Checks the table of option names and the lookups on it: the table's size and some fixed
 * positions, exact matching by FindCliOption, and membership by Contains.
 */
#include "engines/options/opts.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>

namespace cirrun::engines {
namespace {

TEST(OptsTest, HoldsFiftyNineDistinctNamesInOrder) {
  std::set<std::string_view> distinct(opts.begin(), opts.end());
  EXPECT_EQ(distinct.size(), 59u);
  EXPECT_EQ(opts.front(), "--archives");
  EXPECT_EQ(opts[23], "-f");
  EXPECT_EQ(opts[51], "--high-priority");
  EXPECT_EQ(opts[54], "--output");
  EXPECT_EQ(opts[55], "--cancel-on-exit");
  EXPECT_EQ(opts.back(), "--qvs-secret-key-file");
}

TEST(OptsTest, FindCliOptionMatchesExactly) {
  // Comparing the data pointers shows that the result is a view of the table's own entry, not of
  // the argument.
  EXPECT_EQ(FindCliOption("--conf").data(), opts[2].data());
  EXPECT_EQ(FindCliOption("-n"), "-n");
  for (std::string_view name : {"--Name", "--conf ", "conf", "--", "", "-"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindCliOption(name), "");
  }
}

TEST(OptsTest, Contains) {
  constexpr std::array<std::string_view, 2> list = {"--list", "-f"};
  EXPECT_TRUE(Contains(list, "-f"));
  EXPECT_FALSE(Contains(list, "--follow"));
  // An empty list does not even contain the empty name.
  EXPECT_FALSE(Contains({}, ""));
}

}  // namespace
}  // namespace cirrun::engines
