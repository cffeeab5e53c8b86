// The side of the engine interface every engine client has alike: it keeps
// the parsed command line, names its action and usage block, parses and
// checks it, each through the engine's own functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/options/script_options.h"

namespace cirrun::engines {

/// A command line as a fresh default-constructed record.
template <class Parsed>
Parsed DefaultParsed() {
  return Parsed();
}

/// An engine client whose command line is parsed into `Parsed` (a
/// ParsedCommand) by `kParse(parsed, args)`, checked by `kValid(parsed)`
/// and started afresh by `kNew()`; `kUsage` is its usage block. The class
/// deriving from it runs the engine's commands.
template <class Parsed, auto kParse, auto kValid,
          const std::string_view& kUsage, auto kNew = DefaultParsed<Parsed>>
class EngineClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit EngineClient(BaseClient base) : BaseClient(std::move(base)) {}

  std::string GetAction() final { return parsed_.Action; }
  std::string GetHelp() final { return std::string(kUsage); }
  void InitSubmit() final { parsed_ = kNew(); }
  Error ParseArgs(const std::vector<std::string>& args) final {
    return kParse(parsed_, args);
  }
  /// The engine's own checks, then those of the options for scripts.
  Error Valid() final {
    if (Error valid = kValid(parsed_); !valid.ok()) {
      return valid;
    }
    return CheckScriptOptions(parsed_, Parsed::kWaitActions);
  }

  /// The parsed command line.
  const Parsed& Submit() const { return parsed_; }

 private:
  Parsed parsed_;
};

}  // namespace cirrun::engines
