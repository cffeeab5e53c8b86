// Settings whose key names a secret: which keys, and the masked forms of a
// record that holds them.
#include "common/secret_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/render.h"

namespace cirrun {
namespace {

TEST(SecretSettingsTest, KeysNamingASecretHaveTheirValueMasked) {
  struct Case {
    std::string setting;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"spark.hadoop.fs.s3a.secret.key=abc",
       "spark.hadoop.fs.s3a.secret.key=******"},
      {"spark.hadoop.fs.s3a.access.key=AKID",
       "spark.hadoop.fs.s3a.access.key=******"},
      {"x.PASSWORD=p=q", "x.PASSWORD=******"},
      {"auth.Token=", "auth.Token=******"},
      {"spark.x.secretive=1", "spark.x.secretive=******"},
      {"spark.executor.memory=2g", "spark.executor.memory=2g"},
      {"accesskey=x", "accesskey=x"},  // "access.key" needs its dot
      {"value.holds.secret", "value.holds.secret"},  // no value
      {"name=my-secret", "name=my-secret"},  // the key decides, not the value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(MaskedSetting(c.setting), c.want);
  }
}

struct Submit {
  Strings Conf;
  Strings Files;
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("Conf", &Submit::Conf, FieldKind::kSecretSettings),
        Field("Files", &Submit::Files));
  }
};

TEST(SecretSettingsTest, DeclaredSettingListsAreMaskedInEveryTextForm) {
  const Submit submit{.Conf = std::vector<std::string>{"a.token=t1", "b=2"},
                      .Files = std::vector<std::string>{"a.token=t1"}};
  EXPECT_EQ(RenderValue(submit), "{[a.token=****** b=2] [a.token=t1]}");
  const Submit masked = MaskSecrets(submit);
  EXPECT_EQ(*masked.Conf, (std::vector<std::string>{"a.token=******", "b=2"}));
  EXPECT_EQ(*submit.Conf, (std::vector<std::string>{"a.token=t1", "b=2"}));
}

TEST(SecretSettingsTest, RememberedValuesAreMaskedWhereverTheyStand) {
  RememberSecretSetting("x.secret.key=conf-secret-9");
  RememberSecretSetting("x.name=conf-plain-9");
  EXPECT_EQ(MaskKnownSecrets("a conf-secret-9 conf-plain-9"),
            "a ****** conf-plain-9");
}

}  // namespace
}  // namespace cirrun
