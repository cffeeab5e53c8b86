// The command line as the log shows it.
#include "cli/args_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/ascii_case.h"
#include "common/mask.h"
#include "common/render.h"
#include "common/secret_settings.h"
#include "engines/options/arg_scanner.h"

namespace cirrun::cli {

namespace {

// An option whose "key=value" settings may hold secrets.
constexpr std::string_view kConfOption = "--conf";

// Names of credentials in every spelling a user may try: what is left of an
// option name without its leading dashes, dashes and underscores, lowered.
constexpr std::array<std::string_view, 4> kCredentialNames = {
    "token", "qvssecretkey", "accesskeysecret", "sparkpassword"};

// Whether `name` (one or more dashes, then a name) names a credential, as an
// option of the client or not.
bool NamesCredential(std::string_view name) {
  const size_t start = name.find_first_not_of('-');
  if (start == 0 || start == std::string_view::npos) {
    return false;
  }
  std::string squeezed;
  for (const char c : name.substr(start)) {
    if (c != '-' && c != '_') {
      squeezed += c;
    }
  }
  squeezed = AsciiLower(squeezed);
  return std::find(kCredentialNames.begin(), kCredentialNames.end(),
                   squeezed) != kCredentialNames.end();
}

// `arg` with [start, end) replaced by the mask.
std::string MaskedPart(const std::string& arg, size_t start, size_t end) {
  return arg.substr(0, start) + std::string(kSecretMask) + arg.substr(end);
}

}  // namespace

std::string MaskedArgsText(const std::vector<std::string>& args) {
  std::vector<std::string> shown;
  shown.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Masks at least what the option scanner would take as the value.
    const engines::InlineOption split = engines::SplitInlineOption(arg);
    if (split.value && NamesCredential(split.name)) {
      const size_t value_start = split.value->data() - arg.data();
      shown.push_back(
          MaskedPart(arg, value_start, value_start + split.value->size()));
      continue;
    }
    const size_t equals = arg.find('=');
    if (equals != std::string::npos && equals + 1 < arg.size() &&
        NamesCredential(std::string_view(arg).substr(0, equals))) {
      shown.push_back(MaskedPart(arg, equals + 1, arg.size()));
      continue;
    }
    if (split.value && split.name == kConfOption) {
      const size_t value_start = split.value->data() - arg.data();
      shown.push_back(arg.substr(0, value_start) + MaskedSetting(*split.value));
      continue;
    }
    shown.push_back(arg);
    if (NamesCredential(arg) && i + 1 < args.size()) {
      shown.emplace_back(kSecretMask);
      ++i;
    } else if (arg == kConfOption && i + 1 < args.size()) {
      shown.push_back(MaskedSetting(args[++i]));
    }
  }
  return RenderValue(shown);
}

}  // namespace cirrun::cli
