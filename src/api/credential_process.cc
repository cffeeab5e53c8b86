// Reading the access key from a helper command's output.
#include "api/credential_process.h"

#include <fmt/format.h>

#include <vector>

#include "api/datas/json.h"
#include "api/helper_process.h"
#include "api/input_file.h"
#include "api/shell_words.h"
#include "common/known_secrets.h"

namespace cirrun::api {

namespace {

constexpr std::string_view kNotAnAccessKey =
    "output is not a JSON object with AccessKeyId and AccessKeySecret";

std::string LimitText(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) {
    return fmt::format("{}s", limit.count() / 1000);
  }
  return fmt::format("{}ms", limit.count());
}

// The reason a run gave no access key, or nothing when `key` holds one.
std::optional<std::string> Failure(const HelperRun& run,
                                   std::chrono::milliseconds limit,
                                   AccessKey& key) {
  switch (run.end) {
    case HelperRun::End::kTimedOut:
      return "timed out after " + LimitText(limit);
    case HelperRun::End::kTooMuchOutput:
      return std::string(kNotAnAccessKey);
    case HelperRun::End::kExited:
      break;
  }
  if (run.exit_status != 0) {
    return fmt::format("exit status {}", run.exit_status);
  }
  // The decoder's own message would quote the output.
  if (!datas::DecodeJson(run.output, key).ok() || key.AccessKeyId.empty() ||
      key.AccessKeySecret.empty()) {
    return std::string(kNotAnAccessKey);
  }
  return std::nullopt;
}

}  // namespace

Result<AccessKey> RunCredentialProcess(std::string_view command_line,
                                       std::chrono::milliseconds limit) {
  Result<std::vector<std::string>> words = SplitShellWords(command_line);
  // A line that does not split is named by its first run of non-blanks, as
  // written.
  std::string program;
  if (!words.ok()) {
    const size_t start = command_line.find_first_not_of(" \t\n");
    program = command_line.substr(
        start, command_line.find_first_of(" \t\n", start) - start);
  } else if (!words.value().empty()) {
    program = words.value().front();
  }
  const auto failed = [&program](std::string_view reason) {
    return Error(fmt::format("credential process {}: {}", program, reason));
  };
  if (!words.ok()) {
    return failed("cannot start: " + words.error().message());
  }
  if (words.value().empty()) {
    return failed("cannot start: no program named");
  }
  Result<HelperRun> run = RunHelper(words.value(), limit, kInputFileLimit);
  if (!run.ok()) {
    return failed("cannot start: " + run.error().message());
  }
  AccessKey key;
  if (std::optional<std::string> reason = Failure(run.value(), limit, key)) {
    return failed(*reason);
  }
  RememberSecret(key.AccessKeySecret);
  return key;
}

}  // namespace cirrun::api
