// The module state of the log and the writing of one entry.
#include "mlog/log.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

#include "common/known_secrets.h"
#include "mlog/entry_prefix.h"
#include "mlog/entry_text.h"
#include "mlog/local_time.h"
#include "mlog/output.h"
#include "mlog/rotating_file_writer.h"
#include "mlog/stdout_output.h"
#include "mlog/track_log.h"

namespace mlog {
namespace {

constexpr int64_t kBytesPerMebibyte = 1 << 20;
// A file size limit of zero would refuse every entry; it means "unset".
constexpr int64_t kDefaultMaxSizeMebibytes = 100;

struct LogState {
  std::atomic<int64_t> threshold{0};
  std::mutex mutex;  // guards the fields below against a concurrent Init
  bool echo = false;
  bool track = false;
  // Main and echo output share one writer while entries go to standard
  // output, so the two copies of an entry are serialised together.
  std::shared_ptr<Output> standard_output = std::make_shared<StdoutOutput>();
  std::shared_ptr<Output> main_output = standard_output;
};

// Never destroyed, so entries written while the process exits stay safe.
LogState& State() {
  static LogState& state = *new LogState;
  return state;
}

int64_t MaxBytes(int64_t max_size_mebibytes) {
  if (max_size_mebibytes <= 0) {
    return kDefaultMaxSizeMebibytes * kBytesPerMebibyte;
  }
  if (max_size_mebibytes >
      std::numeric_limits<int64_t>::max() / kBytesPerMebibyte) {
    return std::numeric_limits<int64_t>::max();
  }
  return max_size_mebibytes * kBytesPerMebibyte;
}

}  // namespace

void Init(const Params& params) {
  ConfigureTrackLog(params);
  LogState& state = State();
  std::shared_ptr<Output> main_output = state.standard_output;
  if (!params.Path.empty()) {
    main_output = std::make_shared<RotatingFileWriter>(
        RotatingFileWriter::Options{.path = params.Path,
                                    .max_bytes = MaxBytes(params.MaxSize),
                                    .max_backups = params.MaxBackups,
                                    .max_age_days = params.MaxAge});
  }
  std::lock_guard lock(state.mutex);
  state.threshold = params.Level;
  state.echo = !params.DisableStdOut;
  state.track = !params.DisableUdpLog;
  state.main_output = std::move(main_output);
}

void SetLevel(int64_t level) { State().threshold = level; }

namespace detail {

bool Enabled(int level) { return State().threshold.load() <= level; }

void Write(int level, const std::source_location& where,
           std::string_view message) {
  const std::string entry =
      EntryText(level, where, cirrun::MaskKnownSecrets(message));
  const std::string line = EntryLine(Clock::now(), entry);

  LogState& state = State();
  std::shared_ptr<Output> main_output;
  std::shared_ptr<Output> echo_output;
  bool track = false;
  {
    std::lock_guard lock(state.mutex);
    main_output = state.main_output;
    if (state.echo) {
      echo_output = state.standard_output;
    }
    track = state.track;
  }
  main_output->Write(line);
  if (echo_output) {
    echo_output->Write(line);
  }
  if (level == kLevelError && track) {
    // The collector is optional: an entry it does not get is not a failure.
    static_cast<void>(TrackLog(LevelLetter(level), entry));
  }
}

}  // namespace detail
}  // namespace mlog
