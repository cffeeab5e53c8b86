// Loading the settings and selecting the engine.
#include "engines/base_client.h"

#include "engines/engine_names.h"
#include "mlog/log.h"

namespace cirrun::engines {

// Loads the settings and fills the client's fields in order: version and connection are set before
// the API client is built, so a failure there leaves Client as it was. PreCheck writes through
// Connection, so a load must have set it first.
Error BaseClient::LoadConnection() {
  auto settings = api::LoadSettings();
  if (!settings.ok()) {
    return settings.error();
  }
  auto connection = std::make_shared<api::CirrunConnection>(
      std::move(settings.value().connection));
  AppVersion = std::move(settings.value().app_version);
  Connection = connection;
  auto client = api::NewClient(*connection);
  if (!client.ok()) {
    mlog::Infof("Failed to create client: {}", client.error());
    return client.error();
  }
  Client = std::move(client).value();
  return {};
}

void BaseClient::PreCheck(const std::vector<std::string>& args) {
  // Without a match, Connection->Engine keeps its value.
  if (const EngineName* engine = EngineChosenIn(args); engine != nullptr) {
    Connection->Engine = std::string(engine->name);
  }
}

}  // namespace cirrun::engines
