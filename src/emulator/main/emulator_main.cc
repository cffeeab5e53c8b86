// cirrun-emulator: start-up of the local stand-in for the service.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/standard_descriptors.h"
#include "emulator/main/command_line.h"
#include "emulator/main/stop_signals.h"
#include "emulator/model/replaced_file.h"
#include "emulator/model/state_file.h"
#include "emulator/server/emulator.h"
#include "emulator/server/http_server.h"
#include "emulator/server/request_recorder.h"
#include "emulator/server/script.h"
#include "mlog/log.h"

namespace {

using namespace cirrun::emulator;
using cirrun::Error;
using cirrun::Result;

int Fail(const std::string& message) {
  std::fprintf(stderr, "cirrun-emulator: %s\n", message.c_str());
  return 1;
}

// Standard output carries only the "listening on" line, so the log goes to
// a file or nowhere.
void InitLog(const std::string& path) {
  if (path.empty()) {
    mlog::SetLevel(mlog::kLevelError + 1);
    return;
  }
  mlog::Init({.Path = path,
              .DisableStdOut = true,
              .Level = mlog::kLevelInfo,
              .DisableUdpLog = true});
}

// The workspace of --state-file `path`, if one is given and holds one.
Result<std::optional<SavedState>> LoadSaved(const std::string& path) {
  if (path.empty()) {
    return std::optional<SavedState>();
  }
  return LoadStateFile(path);
}

// How the workspace is kept in --state-file `path`, with `saved` (moved
// from) restored.
std::optional<StateKeeping> Keeping(const std::string& path,
                                    const ScaledClock& clock,
                                    std::optional<SavedState>& saved) {
  if (path.empty()) {
    return std::nullopt;
  }
  return StateKeeping{
      .path = path,
      .clock = clock.Anchor(),
      .restored =
          saved ? std::optional(std::move(saved->workspace)) : std::nullopt};
}

int Main(int argc, char** argv) {
  auto command_line =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!command_line.ok()) {
    std::fprintf(stderr, "cirrun-emulator: %s\n\n%.*s",
                 command_line.error().message().c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
  }
  if (command_line.value().help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  const CommandLine& options = command_line.value();
  auto config = BuildConfig(options);
  if (!config.ok()) {
    return Fail(config.error().message());
  }
  InitLog(options.log_path);

  std::optional<Script> script;
  if (!options.script_path.empty()) {
    auto loaded = Script::Load(options.script_path);
    if (!loaded.ok()) {
      return Fail(loaded.error().message());
    }
    script = std::move(loaded).value();
  }
  std::unique_ptr<RequestRecorder> recorder;
  if (!options.record_path.empty()) {
    auto opened = RequestRecorder::Open(options.record_path);
    if (!opened.ok()) {
      return Fail(opened.error().message());
    }
    recorder = std::move(opened).value();
  }

  Result<std::optional<SavedState>> saved = LoadSaved(options.state_file);
  if (!saved.ok()) {
    return Fail(saved.error().message());
  }
  // The emulated time goes on from where the saved workspace left it, so
  // that its runs neither go back nor jump with a changed --time-scale.
  ScaledClock clock(options.time_scale.value_or(1),
                    saved.value() ? std::optional(EmulatedAt(
                                        saved.value()->clock,
                                        std::chrono::system_clock::now()))
                                  : std::nullopt);
  Emulator emulator(std::move(config).value(), clock, std::move(script),
                    FaultQueue(options.faults),
                    Keeping(options.state_file, clock, saved.value()));
  // A silence limit given holds between requests too.
  const std::optional<std::chrono::milliseconds> idle =
      options.idle_ms
          ? std::optional(std::chrono::milliseconds(*options.idle_ms))
          : std::nullopt;
  HttpServer server(emulator, recorder.get(), kHeadDeadline,
                    idle.value_or(kIdleTimeout),
                    idle.value_or(kKeepAliveTimeout));
  auto port = server.Bind(options.port);
  if (!port.ok()) {
    return Fail(port.error().message());
  }
  // Written once the port is this emulator's (one that fails to start
  // leaves the file to the emulator that has it) and before serving, so
  // that a file that cannot be written fails the start, and a restart's
  // marks are kept whatever happens next.
  if (Error error = emulator.SaveState(); !error.ok()) {
    return Fail(error.message());
  }
  // Written once connections are taken (the kernel queues them until the
  // server accepts), so that a reader of the file can connect at once.
  if (!options.port_file.empty()) {
    if (Error error =
            ReplaceFile(options.port_file, std::to_string(port.value()) + "\n");
        !error.ok()) {
      return Fail(error.message());
    }
  }
  std::printf("listening on 127.0.0.1:%d\n", port.value());
  std::fflush(stdout);
  ServeUntilStopSignal(server);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file or socket is opened, so none receives the port line.
  cirrun::OpenClosedStandardDescriptors();
  BlockStopSignals();
  // Nothing is expected to throw; this only keeps an escaped exception from
  // ending the process without a word.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    return Fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return Fail("unexpected failure");
  }
}
