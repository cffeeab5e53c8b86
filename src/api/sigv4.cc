// AWS Signature Version 4: signing outgoing requests, and checking the
// signature of a received one. Both sides build the canonical request with
// the same functions, so they cannot drift apart.
#include "api/sigv4.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "api/crypto.h"
#include "api/query_string.h"
#include "common/ascii.h"
#include "common/ascii_case.h"
#include "common/headers.h"
#include "common/split.h"
#include "http/url.h"

namespace cirrun::api {

namespace {

constexpr std::string_view kAlgorithm = "AWS4-HMAC-SHA256";
constexpr std::string_view kScopeTerminator = "aws4_request";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsSpaceOrTab(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpaceOrTab(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Headers that clients, proxies and tracers add or rewrite in transit; a
// signature over them would break on the way.
bool IsNeverSigned(std::string_view lower_name) {
  // Expects a name already in lower case. Only signing asks this; verification follows the list of
  // names the received header carries.
  return lower_name == "authorization" || lower_name == "user-agent" ||
         lower_name == "x-amzn-trace-id";
}

// A header value with its ends trimmed and inner runs of blanks collapsed
// to one blank.
std::string CanonicalHeaderValue(std::string_view value) {
  value = TrimBlanks(value);
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (IsSpaceOrTab(c)) {
      // A blank is written only after a non-blank, so "a", tab, blank, "b" becomes "a b", the tab
      // turned into a blank.
      if (!out.empty() && out.back() != ' ') {
        out += ' ';
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Lower-cased header name -> its canonical value; a header that occurs more
// than once has its values joined with ",". Iterates in sorted name order,
// which is the order the canonical request lists them in.
using CanonicalHeaders = std::map<std::string, std::string>;

void AddCanonicalHeader(CanonicalHeaders& headers, std::string lower_name,
                        std::string_view value) {
  // try_emplace leaves an existing entry alone, so a repeated name falls through to the join
  // below. Values join in call order: "1" then "2" gives "1,2", and the reverse order would give
  // another signature.
  auto [slot, inserted] =
      headers.try_emplace(std::move(lower_name), CanonicalHeaderValue(value));
  if (!inserted) {
    slot->second += ',';
    slot->second += CanonicalHeaderValue(value);
  }
}

// Encodes each segment between slashes on its own, so the slashes themselves stay. The path is not
// decoded first: "/a b" gives "/a%20b", while "/a%20b" gives "/a%2520b".
std::string CanonicalUri(std::string_view path) {
  if (path.empty()) {
    return "/";
  }
  std::string out;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // For the last segment slash is npos; the difference is then still larger than what remains,
    // and substr stops at the end of the path.
    out += UriEncode(path.substr(start, slash - start));
    if (slash == std::string_view::npos) {
      break;
    }
    out += '/';
    start = slash + 1;
  }
  return out;
}

// The parameters decoded from the query as sent, then re-encoded strictly
// and sorted by name, then value: "a b" and "a+b" both sign as "a%20b".
std::string CanonicalQuery(std::string_view raw) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  // The last pair sets start to raw.size() + 1, which ends the loop. An empty query makes one
  // pass, finds an empty pair and returns an empty text.
  while (start <= raw.size()) {
    size_t end = std::min(raw.find('&', start), raw.size());
    std::string_view pair = raw.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) {
      continue;
    }
    size_t equals = pair.find('=');
    // Only the first "=" splits, so "a=b=c" signs as "a=b%3Dc". Without any "=", substr takes the
    // whole pair as the name and "flag" signs as "flag=".
    std::string_view name = pair.substr(0, equals);
    std::string_view value = equals == std::string_view::npos
                                 ? std::string_view()
                                 : pair.substr(equals + 1);
    pairs.emplace_back(UriEncode(QueryUnescape(name)),
                       UriEncode(QueryUnescape(value)));
  }
  // Sorting comes after encoding because the order is that of the encoded bytes; sorting the
  // decoded texts could give a different order.
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) {
      out += '&';
    }
    out += name;
    out += '=';
    out += value;
  }
  return out;
}

// Used both inside the signed text and in the Authorization header, so the two lists agree, for
// example "host;x-amz-date".
std::string SignedHeaderNames(const CanonicalHeaders& headers) {
  std::string out;
  for (const auto& [name, value] : headers) {
    if (!out.empty()) {
      out += ';';
    }
    out += name;
  }
  return out;
}

// The first eight characters of the timestamp are the day: "20250102T030405Z" gives
// "20250102/<region>/<service>/aws4_request".
std::string CredentialScope(std::string_view amz_date, std::string_view region,
                            std::string_view service) {
  return fmt::format("{}/{}/{}/{}", amz_date.substr(0, 8), region, service,
                     kScopeTerminator);
}

// Holds only views and a reference, so whatever it points to must outlive the ComputeSignature
// call it is built for.
struct SignatureInput {
  std::string_view method;
  std::string_view path;
  std::string_view query;
  const CanonicalHeaders& headers;
  std::string_view body;
  std::string_view amz_date;
  std::string_view region;
  std::string_view service;
};

// Hashes the body, builds the canonical request around that hash, hashes the result into the
// string to sign, and signs that with a key derived from the secret. Each newline and the order of
// the parts count: one changed byte gives a different signature. The first failing hash or HMAC
// ends it with that error.
Result<std::string> ComputeSignature(const SignatureInput& in,
                                     std::string_view secret) {
  auto payload_hash = Sha256(in.body);
  if (!payload_hash.ok()) {
    return payload_hash.error();
  }
  std::string canonical(in.method);
  // The method is signed in upper case, so "get" and "GET" sign alike; the request's own text is
  // not changed.
  std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  canonical += '\n';
  canonical += CanonicalUri(in.path);
  canonical += '\n';
  canonical += CanonicalQuery(in.query);
  canonical += '\n';
  for (const auto& [name, value] : in.headers) {
    canonical += name;
    canonical += ':';
    canonical += value;
    canonical += '\n';
  }
  // Every header line already ends in a newline, so this one adds the empty line that separates
  // the headers from the list of their names.
  canonical += '\n';
  canonical += SignedHeaderNames(in.headers);
  canonical += '\n';
  canonical += HexLower(payload_hash.value());

  auto canonical_hash = Sha256(canonical);
  if (!canonical_hash.ok()) {
    return canonical_hash.error();
  }
  std::string string_to_sign =
      fmt::format("{}\n{}\n{}\n{}", kAlgorithm, in.amz_date,
                  CredentialScope(in.amz_date, in.region, in.service),
                  HexLower(canonical_hash.value()));

  // The signing key is derived step by step from the secret and the scope.
  std::string key = "AWS4" + std::string(secret);
  // Each round's output is the key of the next, in the order day, region, service, terminator. The
  // raw HMAC bytes are passed on; only the final signature is turned into hex.
  for (std::string_view part :
       {in.amz_date.substr(0, 8), in.region, in.service, kScopeTerminator}) {
    auto next = HmacSha256(key, part);
    if (!next.ok()) {
      return next.error();
    }
    key = std::move(next).value();
  }
  auto signature = HmacSha256(key, string_to_sign);
  if (!signature.ok()) {
    return signature.error();
  }
  return HexLower(signature.value());
}

Error Malformed(std::string_view reason) {
  return Error(fmt::format("malformed Authorization header: {}", reason));
}

}  // namespace

// The credential and URL checks run before any change, so their failures leave the request
// untouched. If computing the signature fails later, the old signing headers have been erased and
// the new date added, but no Authorization header.
Error SignV4(http::HttpRequest& request, const SigningCredentials& credentials,
             const SigningScope& scope) {
  if (credentials.access_key_id.empty()) {
    return Error("access key id is empty");
  }
  if (credentials.secret_access_key.empty()) {
    return Error("secret access key is empty");
  }
  auto url = http::SplitUrl(request.url);
  if (!url.ok()) {
    return url.error();
  }
  // A request signed before must not carry its old signature or date along; the old date would
  // otherwise be joined with the new one in the signed value.
  EraseHeader(request.headers, "authorization");
  EraseHeader(request.headers, "x-amz-date");
  // UTC in whole seconds, such as "20250102T030405Z". This one text serves the header, the string
  // to sign and the scope, so the three cannot disagree.
  std::string amz_date = fmt::format(
      "{:%Y%m%dT%H%M%SZ}",
      fmt::gmtime(std::chrono::system_clock::to_time_t(scope.time)));
  // Must be added before the headers are collected below, otherwise the date would not be among
  // the signed ones.
  request.headers.emplace_back("X-Amz-Date", amz_date);

  CanonicalHeaders headers;
  for (const auto& [name, value] : request.headers) {
    std::string lower_name = AsciiLower(name);
    if (!IsNeverSigned(lower_name)) {
      AddCanonicalHeader(headers, std::move(lower_name), value);
    }
  }
  // The host is always signed. Without a Host header its value is the authority of the URL; it
  // enters only the signed set, and request.headers gains nothing.
  if (!headers.contains("host")) {
    headers.emplace("host", url.value().authority);
  }
  auto signature = ComputeSignature(
      {request.method, url.value().path, url.value().query, headers,
       request.body, amz_date, scope.region, scope.service},
      credentials.secret_access_key);
  if (!signature.ok()) {
    return signature.error();
  }
  // Added last, since it contains the signature of everything gathered above.
  request.headers.emplace_back(
      "Authorization",
      fmt::format("{} Credential={}/{}, SignedHeaders={}, Signature={}",
                  kAlgorithm, credentials.access_key_id,
                  CredentialScope(amz_date, scope.region, scope.service),
                  SignedHeaderNames(headers), signature.value()));
  return {};
}

Result<AuthorizationHeader> ParseAuthorization(std::string_view value) {
  value = TrimBlanks(value);
  // The size test guards the index after it: a value that is just the algorithm name has no
  // character there. Requiring a blank also refuses a longer name that merely begins the same way.
  if (!value.starts_with(kAlgorithm) || value.size() == kAlgorithm.size() ||
      value[kAlgorithm.size()] != ' ') {
    return Malformed("expected " + std::string(kAlgorithm));
  }
  // Optional, so that an absent component differs from an empty one. The components may come in
  // any order, and a repeated one replaces the earlier.
  std::optional<std::string_view> credential;
  std::optional<std::string_view> signed_headers;
  std::optional<std::string_view> signature;
  for (std::string_view item :
       SplitViewsAtEvery(value.substr(kAlgorithm.size()), ',')) {
    item = TrimBlanks(item);
    size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      return Malformed(fmt::format("no \"=\" in \"{}\"", item));
    }
    std::string_view key = item.substr(0, equals);
    std::string_view content = item.substr(equals + 1);
    if (key == "Credential") {
      credential = content;
    } else if (key == "SignedHeaders") {
      signed_headers = content;
    } else if (key == "Signature") {
      signature = content;
    } else {
      return Malformed(fmt::format("unknown component \"{}\"", key));
    }
  }
  if (!credential || !signed_headers || !signature) {
    return Malformed("needs Credential, SignedHeaders and Signature");
  }
  // The key id comes first and may itself hold "/"; the scope is the last
  // four parts.
  std::vector<std::string_view> parts = SplitViewsAtEvery(*credential, '/');
  // Five parts are a key id plus the four of the scope, which also keeps the subtraction below
  // from wrapping.
  if (parts.size() < 5 || parts.back() != kScopeTerminator) {
    return Malformed("credential is not <key>/<date>/<region>/<service>/" +
                     std::string(kScopeTerminator));
  }
  AuthorizationHeader header;
  size_t scope_start = parts.size() - 4;
  // Puts back the slashes of the key id: "A/B/20250102/r/s/aws4_request" has six parts,
  // scope_start is 2 and the id becomes "A/B".
  for (size_t i = 0; i < scope_start; ++i) {
    if (i > 0) {
      header.access_key_id += '/';
    }
    header.access_key_id += parts[i];
  }
  header.date = std::string(parts[scope_start]);
  header.region = std::string(parts[scope_start + 1]);
  header.service = std::string(parts[scope_start + 2]);
  for (std::string_view name : SplitViewsAtEvery(*signed_headers, ';')) {
    if (name.empty()) {
      return Malformed("empty signed header name");
    }
    header.signed_headers.emplace_back(name);
  }
  if (signature->empty()) {
    return Malformed("empty signature");
  }
  header.signature = std::string(*signature);
  return header;
}

// Rebuilds the signature from the received request and compares. Region, service and the list of
// signed headers come from the Authorization header; the timestamp comes from X-Amz-Date.
Error VerifySigV4(const ReceivedRequest& request, std::string_view secret) {
  auto authorization = FindHeader(request.headers, "authorization");
  if (!authorization) {
    return Error("missing Authorization header");
  }
  auto parsed = ParseAuthorization(*authorization);
  if (!parsed.ok()) {
    return parsed.error();
  }
  const AuthorizationHeader& auth = parsed.value();
  auto amz_date = FindHeader(request.headers, "x-amz-date");
  if (!amz_date) {
    return Error("missing X-Amz-Date header");
  }
  // The key is derived from the day in X-Amz-Date, not from auth.date, so the two must be the same
  // day for the stated scope to be the one computed.
  if (amz_date->substr(0, 8) != auth.date) {
    return Error("credential date does not match X-Amz-Date");
  }
  CanonicalHeaders headers;
  for (const std::string& signed_name : auth.signed_headers) {
    std::string lower_name = AsciiLower(signed_name);
    bool found = false;
    for (const auto& [name, value] : request.headers) {
      if (EqualsIgnoreCase(name, lower_name)) {
        // Every occurrence is added in the order received, which joins repeated headers as signing
        // does. The name is copied, not moved, because later turns of the loop still compare with
        // it.
        AddCanonicalHeader(headers, lower_name, value);
        found = true;
      }
    }
    if (!found) {
      return Error(fmt::format("signed header {} is missing", signed_name));
    }
  }
  if (!headers.contains("host")) {
    return Error("host is not signed");
  }
  auto expected =
      ComputeSignature({request.method, request.path, request.query, headers,
                        request.body, *amz_date, auth.region, auth.service},
                       secret);
  if (!expected.ok()) {
    return expected.error();
  }
  // The comparison time must not reveal how much of a wrong signature matched. The expected text
  // is lower-case hex.
  if (!ConstantTimeEquals(expected.value(), auth.signature)) {
    return Error("signature does not match");
  }
  return {};
}

}  // namespace cirrun::api
