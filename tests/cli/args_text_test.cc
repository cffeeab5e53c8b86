// The "args:" line hides the value of every option that names a credential.
#include "cli/args_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::cli {
namespace {

// Masking replaces values only; option names, order and spacing stay, so the line still shows
// which options were given.
TEST(ArgsTextTest, MasksTheValueOfEveryCredentialSpelling) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string want;
  };
  // Names match as a whole, with case ignored and underscores taken as dashes, so --tokens stays.
  // The value starts after the first =, which makes b=c hidden entirely. In "--token=" the =
  // already ends the option, so the next argument is not its value. For --conf the key decides:
  // a=token stays because only its value looks like a credential.
  const std::vector<Case> cases = {
      {"known options, next argument",
       {"--token", "a", "--qvs-secret-key", "b"},
       "[--token ****** --qvs-secret-key ******]"},
      {"known options, after =",
       {"--token=a", "--qvs-secret-key=b=c"},
       "[--token=****** --qvs-secret-key=******]"},
      {"one dash",
       {"-token", "a", "-sparkpassword=b"},
       "[-token ****** -sparkpassword=******]"},
      {"underscores and case",
       {"--qvs_secret_key", "a", "--Access-Key-Secret=b"},
       "[--qvs_secret_key ****** --Access-Key-Secret=******]"},
      {"other names stay",
       {"--tokens", "a", "--name=token", "token", "b"},
       "[--tokens a --name=token token b]"},
      {"no value to mask", {"--name", "x", "--token"}, "[--name x --token]"},
      {"empty value after =", {"--token=", "a"}, "[--token= a]"},
      {"text before the option", {"x--token=a"}, "[x--token=******]"},
      {"secret --conf settings",
       {"--conf", "spark.a.secret.key=s1", "--conf=x.Password=s2=s3"},
       "[--conf spark.a.secret.key=****** --conf=x.Password=******]"},
      {"other --conf settings stay",
       {"--conf", "spark.executor.memory=2g", "--conf=a=token"},
       "[--conf spark.executor.memory=2g --conf=a=token]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskedArgsText(c.args), c.want);
  }
}

}  // namespace
}  // namespace cirrun::cli
