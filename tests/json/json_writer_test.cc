// The writer in the wire style: escaping, omit rules, null versus empty,
// and credentials sent as they are.
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/known_secrets.h"
#include "common/record.h"

namespace cirrun::json {
namespace {

// Each test fills a small record and compares its complete text in kWireStyle, the form sent in
// requests. The records differ in what their Fields() declare: plain strings for escaping, pairs
// of marked and unmarked fields for the omit rules, and secret kinds for credentials. Comparing
// whole strings also fixes the field order and the absence of spaces.
template <class T>
std::string Wire(const T& value) {
  return WriteJson<kWireStyle>(value);
}

struct Text {
  std::string S;
  static constexpr auto Fields() {
    return std::make_tuple(Field("S", &Text::S));
  }
};

TEST(WireStyleTest, EscapesStrings) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"plain", "abc", R"("abc")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"named controls", "\n\r\t", R"("\n\r\t")"},
      {"other controls", std::string("\x00\x01\b\f\x1b\x1f", 6),
       R"("\u0000\u0001\u0008\u000c\u001b\u001f")"},
      {"DEL and slash stay", "\x7f/", "\"\x7f/\""},
      {"html characters", "<a&b>", R"("\u003ca\u0026b\u003e")"},
      {"line and paragraph separators", "a\u2028b\u2029c",
       R"("a\u2028b\u2029c")"},
      {"valid multi-byte kept", "é中😀\uFFFD", "\"é中😀\uFFFD\""},
      {"stray continuation", "a\x80z", R"("a\ufffdz")"},
      {"byte never in UTF-8", "\xff", R"("\ufffd")"},
      {"overlong two bytes", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"overlong three bytes", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"cut short inside", "\xe4\xb8z", R"("\ufffd\ufffdz")"},
      {"cut short at end", "a\xc3", R"("a\ufffd")"},
      {"escapes between plain runs", "ab\"cd<ef\x01gh中ij\u2028kl\xffmn\\",
       R"("ab\"cd\u003cef\u0001gh中ij\u2028kl\ufffdmn\\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wanted text is only the quoted value; the object around it is added here.
    EXPECT_EQ(Wire(Text{c.input}), "{\"S\":" + c.want + "}");
  }
}

struct Inner {
  std::string Id;
  Strings Tags;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Id", &Inner::Id),
                           Field("Tags", &Inner::Tags));
  }
};

// One field of each kind marked omit-empty, then the same kinds written
// always.
struct Sample {
  std::string Text;
  int64_t Number = 0;
  bool Flag = false;
  Strings List;
  MapDb Map;
  Inner Nested;
  // From here on the fields carry no omit mark, so the same kinds of value are seen as null, [] or
  // {} instead of vanishing.
  Strings PlainList;
  MapDb PlainMap;
  Inner PlainNested;
  Slice<Inner> Rows;

  static constexpr auto Fields() {
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("Text", &Sample::Text, kOmit),
        Field("Number", &Sample::Number, kOmit),
        Field("Flag", &Sample::Flag, kOmit),
        Field("List", &Sample::List, kOmit), Field("Map", &Sample::Map, kOmit),
        KeyedField("Nested", "nested", &Sample::Nested, kOmit),
        Field("PlainList", &Sample::PlainList),
        Field("PlainMap", &Sample::PlainMap),
        Field("PlainNested", &Sample::PlainNested),
        Field("Rows", &Sample::Rows));
  }
};

TEST(WireStyleTest, OmitsEmptyFieldsAndWritesNeverFilledAsNull) {
  struct Case {
    const char* name;
    Sample input;
    std::string want;
  };
  // emplace() makes a container that exists but holds nothing, as opposed to the absent ones of a
  // default Sample. Nested is still left out in that case: a record counts as empty when all its
  // fields do, and an empty Tags does.
  Sample empty_containers;
  empty_containers.List.emplace();
  empty_containers.Map.emplace();
  empty_containers.Nested.Tags.emplace();
  empty_containers.PlainList.emplace();
  empty_containers.PlainMap.emplace();
  empty_containers.PlainNested.Tags.emplace();
  empty_containers.Rows.emplace();

  Sample filled;
  filled.Text = "t";
  filled.Number = -5;
  filled.Flag = true;
  filled.List = {{"a", "b"}};
  filled.Map = {{{"b", "2"}, {"a", "1"}, {"B", "3"}, {"é", "4"}, {"<", "&"}}};
  // One filled field is enough for Nested to be written, and its empty Id then appears too, as Id
  // has no omit mark.
  filled.Nested.Tags = {{"x"}};
  // A list holding one empty string is not an empty list, so it is written as [""].
  filled.PlainList = {{""}};
  // The second row is empty throughout and still keeps its place in the array; omission applies to
  // marked fields, not to elements.
  filled.Rows = {{Inner{"r1", std::nullopt}, Inner{}}};

  const std::vector<Case> cases = {
      {"all empty", Sample{},
       R"({"PlainList":null,"PlainMap":null,)"
       R"("PlainNested":{"Id":"","Tags":null},"Rows":null})"},
      {"empty containers count as empty for omit, [] and {} otherwise",
       empty_containers,
       R"({"PlainList":[],"PlainMap":{},)"
       R"("PlainNested":{"Id":"","Tags":[]},"Rows":[]})"},
      {"filled", filled,
       R"({"Text":"t","Number":-5,"Flag":true,"List":["a","b"],)"
       R"("Map":{"\u003c":"\u0026","B":"3","a":"1","b":"2","é":"4"},)"
       R"("nested":{"Id":"","Tags":["x"]},"PlainList":[""],"PlainMap":null,)"
       R"("PlainNested":{"Id":"","Tags":null},)"
       R"("Rows":[{"Id":"r1","Tags":null},{"Id":"","Tags":null}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Wire(c.input), c.want);
  }
}

// Has both kinds of declared secret, a single field and the entries of a map, beside a plain User
// that can hold a remembered one.
struct Login {
  std::string User;
  std::string Password;
  MapDb Params;
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("User", &Login::User),
        Field("Password", &Login::Password, FieldKind::kSecret),
        Field("Params", &Login::Params, FieldKind::kSecretEntries));
  }
};

// A request carries its credentials: only the text forms that are shown
// mask them.
TEST(WireStyleTest, WritesCredentialsAsTheyAre) {
  // The remembered text is part of the User value below, so this covers masking by content as well
  // as by field kind: none of them may touch a request, or the service would receive asterisks in
  // place of the login.
  RememberSecret("known-secret");
  Login login{"known-secret-user", "pw",
              std::map<std::string, std::string>{{"--token", "tok"}}};
  EXPECT_EQ(Wire(login), R"({"User":"known-secret-user","Password":"pw",)"
                         R"("Params":{"--token":"tok"}})");
}

}  // namespace
}  // namespace cirrun::json
