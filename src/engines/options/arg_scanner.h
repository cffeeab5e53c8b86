// The command-line scanner every engine uses: splits "--name=value", looks
// names up in `opts`, logs each option it hands over, and hands values to
// the engine's option switch, telling it where it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/parse_int.h"
#include "engines/options/strict_args.h"

namespace cirrun::engines {

/// An argument split at its first "--name=value" occurrence.
struct InlineOption {
  std::string_view name;
  /// Never empty when present.
  std::optional<std::string_view> value;
};

/// Finds the leftmost "--" followed by at least one character other than
/// "=", then "=", then at least one character other than a line feed. The
/// name runs from that "--" to the first "=" after it, the value from there
/// to the end of the argument or its first line feed; text in front of the
/// "--" is dropped. Without such an occurrence the name is the whole
/// argument and there is no value.
InlineOption SplitInlineOption(std::string_view arg);

/// An engine's option switch: applies a recognised option, spelled as in
/// `opts`, with its value ("" for an option without value). A failure ends
/// the scan.
using OptionSwitch =
    std::function<Error(std::string_view name, std::string_view value)>;

/// Receives a name that is no recognised option. Returns whether to go on
/// scanning; a failure ends the scan.
using UnknownArgument = std::function<Result<bool>(std::string_view name)>;

/// What most engines do with a name that is no recognised option: log
/// "Unknown option: <name>" at info level and fail with that text.
Result<bool> RefuseUnknown(std::string_view name);

/// How many items "--list" asks for, given the value the scan handed over
/// with it: the count that followed it, or 10 when none did.
int64_t ListCount(std::string_view value);

/// How a scan ended.
enum class ScanEnd {
  kAllScanned,    // every argument was taken
  kStopped,       // the unknown-argument handler asked to stop
  kMissingValue,  // the last argument was an option that needs a value
  kFailed,        // the switch or the unknown-argument handler failed
};

struct [[nodiscard]] ScanResult {
  ScanEnd end = ScanEnd::kAllScanned;
  /// Index of the first argument the scan did not look at.
  size_t rest = 0;
  /// The handler's failure when `end` is kFailed; success otherwise.
  Error error;
};

/// Scans `args` from the first. A recognised name in `no_value_opts` takes
/// no value and drops an inline one, except that "--list" takes the next
/// argument when it is a decimal integer in the 64-bit range. Any other
/// recognised name takes its inline value, else the next argument whatever
/// it looks like; when there is none, logs "Missing value for option: <name>"
/// at error level and ends without failure. Each recognised option is logged
/// as "<name> <value>" at debug level, the value of a credential option
/// masked, before `apply` receives it; any other argument goes to
/// `take_unknown`. With `strict`, the scan also fails, before anything is
/// applied from that argument on, with an argument that `take_unknown` skips
/// or refuses (UnknownOptionRefusal), an option CheckStrictOption refuses,
/// or a missing value (MissingValueRefusal).
ScanResult ScanArgs(const std::vector<std::string>& args,
                    std::span<const std::string_view> no_value_opts,
                    const OptionSwitch& apply,
                    const UnknownArgument& take_unknown = RefuseUnknown,
                    const StrictArgs* strict = nullptr);

/// Scans `args` (the command line without the program name) into `parsed`
/// with ScanArgs: the names in `kNoValueOpts` take no value, every other
/// recognised option goes to `kHandle(parsed, name, value)`, whose failure
/// ends the scan and is returned, and a name that is no recognised option is
/// refused (RefuseUnknown). With `strict`, the scan is strict.
template <class Parsed, auto kHandle, const auto& kNoValueOpts>
Error ParseOptions(Parsed& parsed, const std::vector<std::string>& args,
                   const StrictArgs* strict = nullptr) {
  return ScanArgs(
             args, kNoValueOpts,
             [&parsed](std::string_view name, std::string_view value) {
               return kHandle(parsed, name, value);
             },
             RefuseUnknown, strict)
      .error;
}

}  // namespace cirrun::engines
