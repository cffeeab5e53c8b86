// A log file that is moved aside to a time-stamped backup when it grows too
// large, keeping a bounded number of recent backups.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "mlog/local_time.h"
#include "mlog/output.h"

namespace mlog {

class RotatingFileWriter : public Output {
 public:
  struct Options {
    std::string path;
    int64_t max_bytes = 0;     // size the file may reach; must be positive
    int64_t max_backups = 0;   // backups kept; 0 or less means 1
    int64_t max_age_days = 0;  // days a backup is kept; 0 or less means 30
  };

  /// Opens nothing yet; `now` gives the time of rotations and of the age
  /// check (injectable so tests can place backups in time).
  explicit RotatingFileWriter(
      Options options,
      std::function<Clock::time_point()> now = [] { return Clock::now(); });
  ~RotatingFileWriter() override;
  RotatingFileWriter(const RotatingFileWriter&) = delete;
  RotatingFileWriter& operator=(const RotatingFileWriter&) = delete;

  /// Appends `line`, creating the directory and the file (mode 0600) when
  /// missing; a path that is no plain file (symbolic link, FIFO, device,
  /// directory) counts as a file that cannot be written. When the line would
  /// make the file exceed max_bytes, the file is first renamed to BackupName
  /// and a new one started, then surplus and old backups are deleted. A line
  /// longer than max_bytes is dropped, as is a line that cannot be written; the
  /// next line tries again.
  void Write(std::string_view line) override;

  /// "<dir>/<name without extension>-YYYY-MM-DDTHH-MM-SS.mmm<extension>" in
  /// local time, e.g. "logs/log-2025-01-31T09-05-03.042.log" for
  /// "logs/log.log".
  static std::string BackupName(std::string_view path, Clock::time_point when);

 private:
  bool OpenIfClosed();
  bool Rotate();
  void DeleteSurplusBackups();
  void Close();

  const Options options_;
  const std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  int fd_ = -1;
  int64_t size_ = 0;  // bytes in the open file
};

}  // namespace mlog
