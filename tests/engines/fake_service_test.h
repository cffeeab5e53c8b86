// A fixture for the engine commands' tests: settings, an API client that
// sends through a fake transport, and the log captured from the start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/client.h"
#include "api/connection.h"
#include "console/message.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"
#include "support/log_capture.h"

namespace cirrun::engines {

class FakeServiceTest : public ::testing::Test {
 protected:
  /// Settings of workspace ws-1 at a local endpoint; an empty `region`
  /// leaves the region out of every request body.
  explicit FakeServiceTest(const std::string& region) {
    console::SetColorEnabled(false);
    connection_->AccessKeyId = "AKID";
    connection_->AccessKeySecret = "sk-secret";
    connection_->Region = region;
    connection_->Endpoint = "http://127.0.0.1:8080";
    connection_->WorkspaceId = "ws-1";
    auto client = api::NewClient(*connection_);
    EXPECT_OK(client);
    client_ = client.value();
    client_->SetTransport(transport_);
  }

  // Declared first, so that it also holds what building the client logs.
  cirrun::testing::LogCapture log_;
  std::shared_ptr<api::CirrunConnection> connection_ =
      std::make_shared<api::CirrunConnection>();
  std::shared_ptr<api::testing::FakeHttpTransport> transport_ =
      std::make_shared<api::testing::FakeHttpTransport>();
  std::shared_ptr<api::Client> client_;
};

}  // namespace cirrun::engines
