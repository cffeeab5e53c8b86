// The rotating log file: appends are single write calls and the file is
// created readable by its owner only, as log lines may carry details of the
// user's jobs. It is closed before it is renamed, as Windows requires.
#include "mlog/rotating_file_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "common/ascii.h"
#include "common/parse_int.h"
#include "common/write_all.h"
#include "mlog/log_file.h"

namespace mlog {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kDefaultMaxAgeDays = 30;
// Ages beyond this (some thousand years) are treated as this, so that the
// cut-off time stays representable.
constexpr int64_t kLongestMaxAgeDays = 1'000'000;
// "YYYY-MM-DDTHH-MM-SS.mmm": 'd' marks a digit, anything else itself.
constexpr std::string_view kStampPattern = "dddd-dd-ddTdd-dd-dd.ddd";

// The parts of a log path that backup names are built from.
struct PathParts {
  std::string_view directory;  // with its trailing "/", or empty
  std::string_view stem;       // file name without extension
  std::string_view extension;  // from the last "." of the file name, or empty
};

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  std::string_view file = path;
  // Windows paths may use either separator.
  constexpr std::string_view kSeparators =
      fs::path::preferred_separator == '/' ? "/" : "/\\";
  if (const size_t slash = path.find_last_of(kSeparators);
      slash != std::string_view::npos) {
    parts.directory = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
  }
  parts.stem = file;
  if (const size_t dot = file.rfind('.'); dot != std::string_view::npos) {
    parts.stem = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

// The number of `count` digits at `pos`; the caller has checked that they
// are digits.
int Digits(std::string_view text, size_t pos, size_t count) {
  return static_cast<int>(*cirrun::ParseDigits(text.substr(pos, count)));
}

// The rotation time written in a backup's file name, if `file_name` is a
// backup of the log whose parts are `log`.
std::optional<Clock::time_point> BackupTime(std::string_view file_name,
                                            const PathParts& log) {
  const size_t stamp_pos = log.stem.size() + 1;
  if (file_name.size() !=
          stamp_pos + kStampPattern.size() + log.extension.size() ||
      file_name.substr(0, log.stem.size()) != log.stem ||
      file_name[log.stem.size()] != '-' ||
      file_name.substr(stamp_pos + kStampPattern.size()) != log.extension) {
    return std::nullopt;
  }
  const std::string_view stamp =
      file_name.substr(stamp_pos, kStampPattern.size());
  for (size_t i = 0; i < kStampPattern.size(); ++i) {
    const bool want_digit = kStampPattern[i] == 'd';
    const bool is_digit = cirrun::IsAsciiDigit(stamp[i]);
    if (want_digit != is_digit ||
        (!want_digit && stamp[i] != kStampPattern[i])) {
      return std::nullopt;
    }
  }
  std::tm local{};
  local.tm_year = Digits(stamp, 0, 4) - 1900;
  local.tm_mon = Digits(stamp, 5, 2) - 1;
  local.tm_mday = Digits(stamp, 8, 2);
  local.tm_hour = Digits(stamp, 11, 2);
  local.tm_min = Digits(stamp, 14, 2);
  local.tm_sec = Digits(stamp, 17, 2);
  return FromLocalTime(local) + std::chrono::milliseconds(Digits(stamp, 20, 3));
}

}  // namespace

RotatingFileWriter::RotatingFileWriter(Options options,
                                       std::function<Clock::time_point()> now)
    : options_(std::move(options)), now_(std::move(now)) {}

RotatingFileWriter::~RotatingFileWriter() { Close(); }

std::string RotatingFileWriter::BackupName(std::string_view path,
                                           Clock::time_point when) {
  const PathParts parts = SplitPath(path);
  const std::tm t = ToLocalTime(when);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          when.time_since_epoch())
                          .count() %
                      1000;
  return fmt::format("{}{}-{:04}-{:02}-{:02}T{:02}-{:02}-{:02}.{:03}{}",
                     parts.directory, parts.stem, t.tm_year + 1900,
                     t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                     millis, parts.extension);
}

void RotatingFileWriter::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  const auto length = static_cast<int64_t>(line.size());
  if (length > options_.max_bytes) {
    return;  // could never fit, not even in a fresh file
  }
  if (!OpenIfClosed()) {
    return;
  }
  if (size_ + length > options_.max_bytes && !Rotate()) {
    return;
  }
  const size_t written = cirrun::WriteAll(fd_, line);
  size_ += static_cast<int64_t>(written);
  if (written < line.size()) {
    Close();  // reopened by the next line
  }
}

bool RotatingFileWriter::OpenIfClosed() {
  if (fd_ >= 0) {
    return true;
  }
  CreateParentFolders(options_.path);
  fd_ = OpenLogFile(options_.path);
  if (fd_ < 0) {
    return false;
  }
  const int64_t size = LogFileSize(fd_);
  if (size < 0) {
    Close();
    return false;
  }
  size_ = size;
  return true;
}

bool RotatingFileWriter::Rotate() {
  Close();
  // Only the log itself is moved aside: a link, FIFO or device put in its
  // place stays where it is, and the entry is lost as on any unwritable log.
  if (!IsPlainLogFile(options_.path)) {
    return false;
  }
  const std::string backup = BackupName(options_.path, now_());
  if (!RenameLogFile(options_.path, backup)) {
    return false;  // the file stays as it is; the next line tries again
  }
  if (!OpenIfClosed()) {
    return false;
  }
  DeleteSurplusBackups();
  return true;
}

void RotatingFileWriter::DeleteSurplusBackups() {
  const PathParts log = SplitPath(options_.path);
  const std::string directory(log.directory);
  std::vector<std::pair<Clock::time_point, std::string>> backups;
  for (const std::string& file_name : FolderEntryNames(directory)) {
    if (const auto when = BackupTime(file_name, log)) {
      backups.emplace_back(*when, directory + file_name);
    }
  }
  std::sort(backups.begin(), backups.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });

  const int64_t keep = std::max<int64_t>(options_.max_backups, 1);
  const int64_t max_age_days =
      options_.max_age_days > 0
          ? std::min(options_.max_age_days, kLongestMaxAgeDays)
          : kDefaultMaxAgeDays;
  const Clock::time_point oldest_kept =
      now_() - std::chrono::hours(24) * max_age_days;
  for (size_t i = 0; i < backups.size(); ++i) {
    const auto& [when, path] = backups[i];
    if (static_cast<int64_t>(i) >= keep || when < oldest_kept) {
      DeleteLogBackup(path);
    }
  }
}

void RotatingFileWriter::Close() {
  if (fd_ >= 0) {
    CloseLogFile(fd_);
    fd_ = -1;
  }
  size_ = 0;
}

}  // namespace mlog
