// Fuzz target: the command line (arguments separated by NUL bytes), parsed
// and validated by every engine through the engine interface, as it parses
// by default and strictly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/ray/ray_client.h"
#include "engines/spark/spark_client.h"
#include "engines/sync/sync_client.h"
#include "engines/volume/volume_client.h"
#include "fuzz_input.h"

namespace {

template <class Client>
void ParseAndCheck(const std::vector<std::string>& args) {
  for (const bool strict : {false, true}) {
    cirrun::engines::BaseClient base;
    base.Strict = strict;
    Client client(base);
    cirrun::engines::CirrunClientInterface& engine = client;
    engine.InitSubmit();
    if (engine.ParseArgs(args).ok()) {
      static_cast<void>(engine.Valid());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The initialiser of a function-local static runs on the first input only, so the log is set up
  // once per process.
  static const bool quiet = (cirrun::fuzz::QuietLog(), true);
  static_cast<void>(quiet);
  const std::vector<std::string> args =
      cirrun::fuzz::SplitAtNul(cirrun::fuzz::AsText(data, size));
  namespace engines = cirrun::engines;
  ParseAndCheck<engines::spark::CirrunSparkClient>(args);
  ParseAndCheck<engines::ray::CirrunRayClient>(args);
  ParseAndCheck<engines::volume::CirrunJuiceFsClient>(args);
  ParseAndCheck<engines::sync::CirrunJuiceFsSyncJobClient>(args);
  return 0;
}
