// Test doubles for the emulator's gate: its configuration, and requests
// signed the way the client signs them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "api/datas/json.h"
#include "api/sigv4.h"
#include "emulator/model/fake_clock.h"
#include "emulator/server/emulator.h"
#include "emulator/service/emulator_config.h"
#include "mlog/log.h"
#include "support/error_text.h"

namespace cirrun::emulator {

/// Keeps the emulator's per-request log lines, which would go to standard
/// output, out of the test report.
class QuietEmulatorTest : public ::testing::Test {
 protected:
  QuietEmulatorTest() { mlog::SetLevel(mlog::kLevelError + 1); }
};

inline constexpr const char* kKeyId = "AKIDTEST";
inline constexpr const char* kSecret = "test-secret-value";
inline constexpr const char* kRegion = "cn-north-1";
inline constexpr const char* kWorkspace = "ws-test";
inline constexpr const char* kHost = "127.0.0.1:8080";

inline EmulatorConfig TestConfig() {
  EmulatorConfig config;
  config.access_key = {.id = kKeyId, .secret = kSecret};
  config.region = kRegion;
  config.workspace_id = kWorkspace;
  config.life_cycle = {.pending = std::chrono::milliseconds(1000),
                       .running = std::chrono::milliseconds(2000)};
  return config;
}

/// What signs a test request, and when.
struct Signing {
  std::string key_id = kKeyId;
  std::string secret = kSecret;
  std::string region = kRegion;
  std::string service = "vxo";
  TimePoint time = TestEpoch();
};

/// A request as the client sends it (its fixed headers and Action), signed
/// with `signing`, as the server receives it.
inline api::ReceivedRequest SignedRequest(std::string method, std::string query,
                                          std::string action, std::string body,
                                          const Signing& signing = {}) {
  http::HttpRequest request{.method = std::move(method),
                            .url = std::string("http://") + kHost + "/" +
                                   (query.empty() ? "" : "?" + query),
                            .headers = {{"Host", kHost},
                                        {"Content-Type", "application/json"},
                                        {"X-Zvk-Request-Id", "req-1"}},
                            .body = std::move(body)};
  if (!action.empty()) {
    request.headers.emplace_back("Action", std::move(action));
  }
  EXPECT_OK(api::SignV4(
      request,
      {.access_key_id = signing.key_id, .secret_access_key = signing.secret},
      {.region = signing.region,
       .service = signing.service,
       .time = signing.time}));
  return {.method = request.method,
          .path = "/",
          .query = std::move(query),
          .headers = std::move(request.headers),
          .body = std::move(request.body)};
}

/// A signed POST of `request` under the envelope of `action`.
template <Record R>
api::ReceivedRequest SignedPost(std::string action, const R& request,
                                const Signing& signing = {}) {
  datas::RequestBody<R> body{.Envelope = {.Action = action,
                                          .Version = datas::kApiVersion,
                                          .Region = kRegion},
                             .Request = request};
  return SignedRequest("POST", "", std::move(action), datas::ToJson(body),
                       signing);
}

/// Decodes a JSON reply; fails the test when it does not decode.
template <Record R>
R Decoded(const Reply& reply) {
  R out{};
  EXPECT_OK(datas::DecodeJson(reply.body, out)) << reply.body;
  return out;
}

}  // namespace cirrun::emulator
