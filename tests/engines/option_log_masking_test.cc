// Every engine's parser logs each option it takes with credential values
// masked, whatever the engine does with the option.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/ray/ray_client.h"
#include "engines/spark/spark_client.h"
#include "engines/sync/sync_client.h"
#include "engines/volume/volume_client.h"
#include "support/log_capture.h"

namespace cirrun::engines {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Gives every engine's constructor the same signature, so that the table below can hold them side
// by side. The empty BaseClient is enough because the test only parses and sends nothing.
template <class Client>
std::unique_ptr<CirrunClientInterface> New() {
  return std::make_unique<Client>(BaseClient{});
}

TEST(OptionLogMaskingTest, CredentialValuesNeverReachTheLog) {
  struct Engine {
    std::string name;
    std::function<std::unique_ptr<CirrunClientInterface>()> make;
  };
  const std::vector<Engine> engines = {
      {"spark", New<spark::CirrunSparkClient>},
      {"ray", New<ray::CirrunRayClient>},
      {"tarn", New<volume::CirrunJuiceFsClient>},
      {"sync", New<sync::CirrunJuiceFsSyncJobClient>},
  };
  for (const Engine& engine : engines) {
    SCOPED_TRACE(engine.name);
    cirrun::testing::LogCapture log;
    // Made after the capture, so nothing the client logs is missed. Both are new in each round, so
    // a line logged by one engine cannot satisfy the checks of the next.
    std::unique_ptr<CirrunClientInterface> client = engine.make();
    client->InitSubmit();
    // Covers a value in the next argument, a value after "=" and a credential inside a --conf
    // pair. The plain --name shows that masking is selective.
    EXPECT_TRUE(client
                    ->ParseArgs({"--token", "tk-secret",
                                 "--qvs-secret-key=qk-secret", "--conf",
                                 "spark.x.password=cf-secret", "--name", "job"})
                    .ok());
    const std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("[D] "));
    EXPECT_THAT(text, HasSubstr("): --token ******\n"));
    EXPECT_THAT(text, HasSubstr("): --qvs-secret-key ******\n"));
    EXPECT_THAT(text, HasSubstr("): --name job\n"));
    // For a conf pair the key stays readable and only the part after "=" is masked.
    EXPECT_THAT(text, HasSubstr("): --conf spark.x.password=******\n"));
    // These search the whole log, so a masked line does not excuse a second line that shows the
    // value.
    EXPECT_THAT(text, Not(HasSubstr("cf-secret")));
    EXPECT_THAT(text, Not(HasSubstr("tk-secret")));
    EXPECT_THAT(text, Not(HasSubstr("qk-secret")));
  }
}

}  // namespace
}  // namespace cirrun::engines
