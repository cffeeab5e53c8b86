// What every engine client starts from: the settings, the API client, the
// client's own version, the clock its waits run by and the output format,
// shared by reference between front end and engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "api/connection.h"
#include "common/error.h"
#include "engines/outcome.h"
#include "engines/waiting/poll_waiter.h"

namespace cirrun::engines {

struct BaseClient {
  std::shared_ptr<api::CirrunConnection> Connection;
  std::shared_ptr<api::Client> Client;
  std::string AppVersion;
  /// Paces every wait, retry and follow: the real clock unless a test
  /// gives another.
  std::shared_ptr<PollWaiter> Waiter = std::make_shared<RealPollWaiter>();
  /// What the actions build their outcome for.
  OutputFormat Output = OutputFormat::kText;
  /// Whether the engine parses its command line strictly (StrictArgs).
  bool Strict = false;

  /// Reads the settings and version and builds the API client; on success
  /// all three fields are set.
  Error LoadConnection();
  /// Engine selection: the first "--engine" followed by a value that
  /// spells an engine's name (SpellsEngine) sets Connection->Engine.
  void PreCheck(const std::vector<std::string>& args);

  /// Gives `request`, one that starts or creates something, the settings'
  /// workspace and access keys.
  template <class Request>
  void SetWorkspaceAndKeys(Request& request) const {
    request.Base.WorkspaceId = Connection->WorkspaceId;
    request.AccessKeyId = Connection->AccessKeyId;
    request.AccessKeySecret = Connection->AccessKeySecret;
  }
};

}  // namespace cirrun::engines
