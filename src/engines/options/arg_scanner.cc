// The shared argument scanner.
#include "engines/options/arg_scanner.h"

#include <fmt/format.h>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/mask.h"
#include "common/secret_settings.h"
#include "engines/messages.h"
#include "engines/options/opts.h"
#include "mlog/log.h"

namespace cirrun::engines {

namespace {

constexpr std::string_view kListOption = "--list";
// Its "key=value" settings may hold secrets.
constexpr std::string_view kConfOption = "--conf";

// A list without a count asks for this many items.
constexpr int64_t kDefaultListCount = 10;

}  // namespace

InlineOption SplitInlineOption(std::string_view arg) {
  // The first "=" at or after a position only moves forward as the start
  // moves forward, so it is searched again only once the start passes it.
  size_t equals = std::string_view::npos;
  for (size_t start = arg.find("--"); start != std::string_view::npos;
       start = arg.find("--", start + 1)) {
    if (equals == std::string_view::npos || equals < start + 2) {
      equals = arg.find('=', start + 2);
      if (equals == std::string_view::npos) {
        break;  // no "=" further on, so no later start can match either
      }
    }
    const bool has_name = equals > start + 2;
    const bool has_value = equals + 1 < arg.size() && arg[equals + 1] != '\n';
    if (has_name && has_value) {
      std::string_view value = arg.substr(equals + 1);
      value = value.substr(0, value.find('\n'));
      return {arg.substr(start, equals - start), value};
    }
  }
  return {arg, std::nullopt};
}

Result<bool> RefuseUnknown(std::string_view name) {
  mlog::Infof(kUnknownOption, name);
  return Error(fmt::format(kUnknownOption, name));
}

int64_t ListCount(std::string_view value) {
  // The scan hands over a count only when it reads as an integer.
  return value.empty() ? kDefaultListCount : ParseDecimalInt(value).value;
}

ScanResult ScanArgs(const std::vector<std::string>& args,
                    std::span<const std::string_view> no_value_opts,
                    const OptionSwitch& apply,
                    const UnknownArgument& take_unknown,
                    const StrictArgs* strict) {
  for (size_t i = 0; i < args.size(); ++i) {
    const InlineOption split = SplitInlineOption(args[i]);
    const std::string_view name = FindCliOption(split.name);
    if (name.empty()) {
      Result<bool> go_on = take_unknown(split.name);
      const bool stop = go_on.ok() && !go_on.value();
      // Skipped or refused, it is a mistake to a strict parse; only where the
      // engine stops (an application resource) is it none.
      if (strict != nullptr && !stop) {
        return {ScanEnd::kFailed, i + 1,
                UnknownOptionRefusal(*strict, split.name)};
      }
      if (!go_on.ok()) {
        return {ScanEnd::kFailed, i + 1, go_on.error()};
      }
      if (stop) {
        return {ScanEnd::kStopped, i + 1, {}};
      }
      continue;
    }
    if (strict != nullptr) {
      if (Error refused = CheckStrictName(*strict, name); !refused.ok()) {
        return {ScanEnd::kFailed, i + 1, refused};
      }
    }
    std::string_view value;
    if (Contains(no_value_opts, name)) {
      // A count may follow the list option; anything else stays an argument
      // of its own.
      if (name == kListOption && i + 1 < args.size() &&
          ParseDecimalInt(args[i + 1]).status == DecimalStatus::kOk) {
        value = args[++i];
      }
    } else if (split.value) {
      value = *split.value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      mlog::Errorf("Missing value for option: {}", name);
      if (strict != nullptr) {
        return {ScanEnd::kFailed, args.size(), MissingValueRefusal(name)};
      }
      return {ScanEnd::kMissingValue, args.size(), {}};
    }
    if (strict != nullptr) {
      if (Error refused =
              CheckStrictValue(name, value, split.value.has_value());
          !refused.ok()) {
        return {ScanEnd::kFailed, i + 1, refused};
      }
    }
    if (IsCredentialOption(name)) {
      RememberSecret(value);
      mlog::Debugf("{} {}", name, kSecretMask);
    } else if (name == kConfOption) {
      RememberSecretSetting(value);
      mlog::Debugf("{} {}", name, MaskedSetting(value));
    } else {
      mlog::Debugf("{} {}", name, value);
    }
    if (Error error = apply(name, value); !error.ok()) {
      return {ScanEnd::kFailed, i + 1, error};
    }
  }
  return {ScanEnd::kAllScanned, args.size(), {}};
}

}  // namespace cirrun::engines
