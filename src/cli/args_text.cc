// The command line as the log shows it.
#include "cli/args_text.h"

#include <string_view>

#include "common/credentials.h"
#include "common/mask.h"
#include "common/render.h"
#include "engines/arg_scanner.h"

namespace cirrun::cli {

std::string MaskedArgsText(const std::vector<std::string>& args) {
  std::vector<std::string> shown;
  shown.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Masks exactly what the option scanner would take as the value.
    const engines::InlineOption split = engines::SplitInlineOption(arg);
    if (split.value && IsCredentialOption(split.name)) {
      const size_t value_start = split.value->data() - arg.data();
      const size_t value_end = value_start + split.value->size();
      shown.push_back(arg.substr(0, value_start) + std::string(kSecretMask) +
                      arg.substr(value_end));
      continue;
    }
    shown.push_back(arg);
    if (IsCredentialOption(arg) && i + 1 < args.size()) {
      shown.emplace_back(kSecretMask);
      ++i;
    }
  }
  return RenderValue(shown);
}

}  // namespace cirrun::cli
