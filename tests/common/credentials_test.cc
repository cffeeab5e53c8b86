// Credentials in every text form: declared secret fields, credential map
// entries, and credentials inside raw reply texts.
#include "common/credentials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/render.h"

namespace cirrun {
namespace {

// Fields() ties each label to a member, and the flag there, not the member's name, is what makes
// Password a secret.
struct Login {
  std::string User;
  std::string Password;
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("User", &Login::User),
        Field("Password", &Login::Password, FieldKind::kSecret));
  }
};

// Holds a secret in each place masking has to reach: a direct member, a nested struct, a list of
// structs and the entries of a map. kSecretEntries leaves the choice to the key, so "--token" is
// hidden and "--name" is not.
struct Request {
  std::string Secret;
  std::string Hint;
  Login Nested;
  Slice<Login> Logins;
  MapDb Params;
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("Secret", &Request::Secret,
              FieldKind::kOmitEmpty | FieldKind::kSecret),
        Field("Hint", &Request::Hint), Field("Nested", &Request::Nested),
        Field("Logins", &Request::Logins),
        Field("Params", &Request::Params, FieldKind::kSecretEntries));
  }
};

// Secret, the second login's password and "--qvs-secret-key" are empty on purpose: they must come
// out masked too, so the output does not tell that they were empty.
Request Sample() {
  return {.Secret = "",
          .Hint = "sk-1",
          .Nested = {"u", "pw-1"},
          .Logins = std::vector<Login>{{"a", "pw-2"}, {"b", ""}},
          .Params = std::map<std::string, std::string>{
              {"--token", "tk-1"}, {"--qvs-secret-key", ""}, {"--name", "n"}}};
}

TEST(CredentialsTest, MaskedCopyReplacesEveryDeclaredSecretAtAnyDepth) {
  const Request masked = MaskSecrets(Sample());
  EXPECT_EQ(masked.Secret, "******");  // empty ones too
  EXPECT_EQ(masked.Hint, "sk-1");      // only declared fields are secrets
  EXPECT_EQ(masked.Nested.Password, "******");
  EXPECT_EQ(masked.Logins->at(0).Password, "******");
  EXPECT_EQ(masked.Logins->at(1).Password, "******");
  EXPECT_EQ(masked.Params->at("--token"), "******");
  EXPECT_EQ(masked.Params->at("--qvs-secret-key"), "******");
  EXPECT_EQ(masked.Params->at("--name"), "n");
}

TEST(CredentialsTest, ValueRenderingNeverShowsADeclaredSecret) {
  // Values appear in the order of Fields(), without their labels. The map is sorted by key, so
  // "--name" comes first although Sample() lists it last.
  EXPECT_EQ(RenderValue(Sample()),
            "{****** sk-1 {u ******} [{a ******} {b ******}] "
            "map[--name:n --qvs-secret-key:****** --token:******]}");
}

TEST(CredentialsTest, ReplyTextsKeepEveryByteButCredentialValues) {
  // The cases include broken and cut off texts, so the masking cannot rely on the whole text being
  // valid JSON.
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"json", R"({"Code":0,"Token":"tk","Name":"n"})",
       R"({"Code":0,"Token":"******","Name":"n"})"},
      {"every key, any case, blanks kept",
       R"({"accesskeysecret" : "a","SPARKPASSWORD":	"b","JuiceFsToken":"c",)"
       R"("QvsAccessKeySecret":"d","--token":"e","--qvs-secret-key":"f"})",
       R"({"accesskeysecret" : "******","SPARKPASSWORD":	"******",)"
       R"("JuiceFsToken":"******","QvsAccessKeySecret":"******",)"
       R"("--token":"******","--qvs-secret-key":"******"})"},
      {"escaped quote inside the value", R"({"Token":"a\"b","X":"y"})",
       R"({"Token":"******","X":"y"})"},
      {"empty value", R"({"Token":""})", R"({"Token":"******"})"},
      {"a key as a value is no key", R"({"Name":"Token","X":"y"})",
       R"({"Name":"Token","X":"y"})"},
      {"number masked whole", R"({"Token":-1.5e3,"X":"Token"})",
       R"({"Token":******,"X":"Token"})"},
      {"literals masked whole", R"({"Token":true,"sparkpassword" : null})",
       R"({"Token":******,"sparkpassword" : ******})"},
      {"array and object masked whole, brackets in strings ignored",
       R"({"Token":[1,{"a":"]}"}],"JuiceFsToken":{"b":[]},"X":1})",
       R"({"Token":******,"JuiceFsToken":******,"X":1})"},
      {"open array stays, its string members masked by key",
       R"({"Token":[{"Token":"tk"},)", R"({"Token":[{"Token":"******"},)"},
      {"bare word stays", R"({"Token":abc})", R"({"Token":abc})"},
      {"key written with escapes",
       R"({"\u0054oken":"a","\u0053park\u0070assword":"b","--\u0074oken":"c"})",
       R"({"\u0054oken":"******","\u0053park\u0070assword":"******",)"
       R"("--\u0074oken":"******"})"},
      {"escape that spells no key", R"({"\u0054oken\u00e9":"a","\x":"b"})",
       R"({"\u0054oken\u00e9":"a","\x":"b"})"},
      {"escape cut short", R"({"Toke\u006":"a"})", R"({"Toke\u006":"a"})"},
      {"key at the very end", R"({"Token":)", R"({"Token":)"},
      {"not json", R"(<html>"Token":"tk"</html>)",
       R"(<html>"Token":"******"</html>)"},
      {"cut off inside the value", R"({"Token":"tk-sec)",
       R"({"Token":"******)"},
      {"cut off inside a key", R"({"Tok)", R"({"Tok)"},
      {"other keys containing the word", R"({"TokenId":"t","MyToken":"u"})",
       R"({"TokenId":"t","MyToken":"u"})"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskCredentialsInText(c.text), c.want);
  }
}

}  // namespace
}  // namespace cirrun
