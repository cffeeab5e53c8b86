// Proxy passwords as secrets of the run.
#include "common/proxy_secrets.h"

#include <string>

#include "common/ascii.h"
#include "common/environment.h"
#include "common/known_secrets.h"

namespace cirrun {

namespace {

// `text` with each "%XX" turned into its byte; a "%" without two hex
// digits stays.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 +
                               HexDigitValue(text[i + 2]));
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> ProxyPasswordSpellings(std::string_view setting) {
  if (const size_t scheme = setting.find("://");
      scheme != std::string_view::npos) {
    setting.remove_prefix(scheme + 3);
  }
  const size_t at = setting.rfind('@');
  if (at == std::string_view::npos) {
    return {};
  }
  const std::string_view user_info = setting.substr(0, at);
  const size_t colon = user_info.find(':');
  if (colon == std::string_view::npos) {
    return {};
  }
  const std::string_view password = user_info.substr(colon + 1);
  std::vector<std::string> spellings = {std::string(password)};
  if (std::string decoded = PercentDecoded(password); decoded != password) {
    spellings.push_back(std::move(decoded));
  }
  return spellings;
}

void RememberProxyPasswords() {
  for (const std::string_view name : kProxyVariables) {
    const char* value = EnvironmentValue(std::string(name).c_str());
    if (value == nullptr) {
      continue;
    }
    for (const std::string& password : ProxyPasswordSpellings(value)) {
      RememberSecret(password);
    }
  }
}

}  // namespace cirrun
