// Fuzz target: the sync command line (arguments separated by NUL bytes),
// parsed and validated.
#include <cstddef>
#include <cstdint>

#include "engines/sync/sync_client.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cirrun::fuzz::QuietLog(), true);
  static_cast<void>(quiet);
  cirrun::engines::sync::CirrunJuiceFsSyncJobClient client(
      cirrun::engines::BaseClient{});
  client.InitSubmit();
  if (client
          .ParseArgs(cirrun::fuzz::SplitAtNul(cirrun::fuzz::AsText(data, size)))
          .ok()) {
    static_cast<void>(client.Valid());
  }
  return 0;
}
