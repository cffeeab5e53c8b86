// The record file, written with plain POSIX calls so that the file is
// owner-only from its creation and each line is appended whole, unbuffered.
#include "emulator/server/request_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "api/datas/json.h"
#include "common/write_all.h"

namespace cirrun::emulator {

Result<std::unique_ptr<RequestRecorder>> RequestRecorder::Open(
    const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    return Error("cannot open record file " + path + ": " +
                 std::strerror(errno));
  }
  return std::unique_ptr<RequestRecorder>(new RequestRecorder(fd, path));
}

RequestRecorder::RequestRecorder(int fd, std::string path)
    : fd_(fd), path_(std::move(path)) {}

RequestRecorder::~RequestRecorder() { ::close(fd_); }

Error RequestRecorder::Append(const api::ReceivedRequest& request) {
  RecordedRequest record{.Method = request.method,
                         .Target = request.path,
                         .Headers = std::vector<RecordedHeader>(),
                         .Body = request.body};
  if (!request.query.empty()) {
    record.Target += "?" + request.query;
  }
  for (const auto& [name, value] : request.headers) {
    record.Headers->push_back({.Name = name, .Value = value});
  }
  const std::string line = datas::ToJson(record) + "\n";

  std::lock_guard lock(mutex_);
  if (WriteAll(fd_, line) < line.size()) {
    return Error("cannot write record file " + path_ + ": " +
                 std::strerror(errno));
  }
  return Error();
}

}  // namespace cirrun::emulator
