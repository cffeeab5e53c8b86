// The command line as the log shows it.
#include "cli/args_text.h"

#include <regex>

#include "common/mask.h"
#include "common/render.h"

namespace cirrun::cli {

namespace {

bool IsSecretOption(const std::string& name) {
  return name == "--token" || name == "--qvs-secret-key";
}

}  // namespace

std::string MaskedArgsText(const std::vector<std::string>& args) {
  // The option scanner finds "--name=value" anywhere in an argument, so the
  // mask follows the same pattern.
  static const std::regex kInline("(--[^=]+)=(.+)");
  std::vector<std::string> shown;
  shown.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    std::smatch match;
    if (std::regex_search(args[i], match, kInline) &&
        IsSecretOption(match[1].str())) {
      shown.push_back(match.prefix().str() + match[1].str() + "=" +
                      std::string(kSecretMask));
      continue;
    }
    shown.push_back(args[i]);
    if (IsSecretOption(args[i]) && i + 1 < args.size()) {
      shown.emplace_back(kSecretMask);
      ++i;
    }
  }
  return RenderValue(shown);
}

}  // namespace cirrun::cli
