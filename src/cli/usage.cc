// The top-level usage text.
#include "cli/usage.h"

#include "engines/ray/ray_usage.h"
#include "engines/spark/spark_usage.h"
#include "engines/sync/sync_usage.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::cli {

std::string TopLevelUsage() {
  std::string text =
      "Use \"-h, -help\" for more information about a given command\n";
  const auto add_engine = [&](const char* heading, std::string_view block) {
    text += heading;
    text += "\nOptions:\n";
    text += block;
    text += '\n';
  };
  add_engine("Usage: ray engine", engines::ray::kRayUsage);
  add_engine("Usage: spark engine", engines::spark::kSparkUsage);
  add_engine("Usage: tarn engine", engines::volume::kVolumeUsage);
  add_engine("Usage: sync engine", engines::sync::kSyncUsage);
  return text;
}

}  // namespace cirrun::cli
