// AWS Signature Version 4: signing outgoing requests, and checking the
// signature of a received one.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::api {

/// The service name every request of this client is signed for.
inline constexpr std::string_view kSigningService = "vxo";

/// Static credentials; no session token.
struct SigningCredentials {
  std::string access_key_id;
  std::string secret_access_key;
};

/// Where and when a signature is made.
struct SigningScope {
  std::string region;
  std::string service;
  std::chrono::system_clock::time_point time;
};

/// Signs `request` as it stands: the payload hash is the SHA-256 of its body,
/// and every header on it is signed (names lower-cased) except
/// Authorization, User-Agent and X-Amzn-Trace-Id; the host comes from the
/// Host header, else from the URL. Adds X-Amz-Date and Authorization,
/// replacing earlier ones. Errors: "access key id is empty", "secret access
/// key is empty", or a URL that does not split.
Error SignV4(http::HttpRequest& request, const SigningCredentials& credentials,
             const SigningScope& scope);

/// A request as a server received it, every part as it came on the wire.
struct ReceivedRequest {
  std::string method;
  std::string path;   // as on the request line, before any "?"
  std::string query;  // raw, without the "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

/// The parts of an "AWS4-HMAC-SHA256 Credential=..., SignedHeaders=...,
/// Signature=..." header.
struct AuthorizationHeader {
  std::string access_key_id;
  std::string date;  // YYYYMMDD of the credential scope
  std::string region;
  std::string service;
  std::vector<std::string> signed_headers;
  std::string signature;
};

/// Parses an Authorization header value. Fails with "malformed Authorization
/// header: <reason>".
Result<AuthorizationHeader> ParseAuthorization(std::string_view value);

/// Recomputes the signature of `request` from its method, path, query, body,
/// X-Amz-Date and the headers its Authorization names, with `secret` and the
/// scope named in the header. Succeeds when it equals the one received.
/// Errors: "missing Authorization header", "missing X-Amz-Date header",
/// malformed header, "signed header <name> is missing", "credential date
/// does not match X-Amz-Date", "signature does not match".
Error VerifySigV4(const ReceivedRequest& request, std::string_view secret);

}  // namespace cirrun::api
