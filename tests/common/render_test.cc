/*
 * Checks the text that RenderValue and RenderRef build for records, lists, maps and errors. Each
 * record names its members in a Fields() tuple, and the expected strings show the values in tuple
 * order, one blank apart and without the names.
 */
#include "common/render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cirrun {
namespace {

struct Inner {
  std::string Id;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Id", &Inner::Id));
  }
};

struct Outer {
  std::string A;
  std::string Empty;
  int64_t N = 0;
  Inner In;
  Strings List;
  MapDb Map;
  bool Flag = false;
  Slice<Inner> Rows;

  static constexpr auto Fields() {
    return std::make_tuple(
        Field("A", &Outer::A), Field("Empty", &Outer::Empty),
        Field("N", &Outer::N), Embedded("In", &Outer::In),
        Field("List", &Outer::List), Field("Map", &Outer::Map),
        Field("Flag", &Outer::Flag), Field("Rows", &Outer::Rows));
  }
};

TEST(RenderTest, RecordByReferenceKeepsEmptyTextsBetweenBlanks) {
  Outer outer{.A = "a", .N = 3};
  // Two blanks stand between "a" and 3 because the empty text still takes its place between
  // separators.
  EXPECT_EQ(RenderRef(outer), "&{a  3 {} [] map[] false []}");
}

TEST(RenderTest, NestedListsMapsAndRecords) {
  Outer outer{.A = "x",
              .N = -7,
              .In = {"in"},
              .List = Strings{{"p", "q"}},
              .Map = MapDb{{{"b", "2"}, {"a", "1"}}},
              .Flag = true,
              .Rows = Slice<Inner>{{{"r1"}, {"r2"}}}};
  // The map is filled with b before a, yet comes out sorted by key.
  EXPECT_EQ(RenderValue(outer),
            "{x  -7 {in} [p q] map[a:1 b:2] true [{r1} {r2}]}");
}

TEST(RenderTest, ErrorsRenderAsTheirMessage) {
  EXPECT_EQ(RenderValue(Error("boom")), "boom");
}

}  // namespace
}  // namespace cirrun
