// Showing the request a dry run held.
#include "cli/dry_run.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "cli/messages.h"
#include "common/ascii_case.h"
#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/mask.h"
#include "console/output.h"

namespace cirrun::cli {

namespace {

// The signature proves the secret; the rest of the header is public.
std::string MaskSignature(std::string value) {
  constexpr std::string_view kSignature = "Signature=";
  const size_t start = value.find(kSignature);
  if (start == std::string::npos) {
    return value;
  }
  const size_t from = start + kSignature.size();
  const size_t end = value.find(',', from);
  value.replace(from, end == std::string::npos ? end : end - from, kSecretMask);
  return value;
}

}  // namespace

ShownRequest ShowRequest(const http::HttpRequest& request) {
  ShownRequest shown{request.method, request.url, {}, {}};
  shown.Body = MaskKnownSecrets(MaskCredentialsInText(request.body));
  const bool body_masked = shown.Body != request.body;
  for (const auto& [name, value] : request.headers) {
    std::string shown_value = value;
    if (EqualsIgnoreCase(name, "Authorization")) {
      shown_value = MaskSignature(value);
    } else if (body_masked && EqualsIgnoreCase(name, "Content-Length")) {
      shown_value = kSecretMask;
    }
    shown.Headers.push_back({name, std::move(shown_value)});
  }
  return shown;
}

engines::Outcome DryRunOutcome(const http::HttpRequest& held,
                               engines::OutputFormat format) {
  ShownRequest shown = ShowRequest(held);
  if (format == engines::OutputFormat::kJson) {
    return engines::Succeeded(format, std::vector{std::move(shown)});
  }
  std::string text = fmt::format(kDryRunRequest, shown.Method, shown.URL);
  for (const std::vector<std::string>& header : shown.Headers) {
    text += fmt::format(kDryRunHeader, header[0], header[1]);
  }
  text += "\n";
  text += shown.Body;
  text += "\n";
  // The console masks every secret the run knows, in the URL and headers too.
  console::Write(text);
  return {};
}

}  // namespace cirrun::cli
