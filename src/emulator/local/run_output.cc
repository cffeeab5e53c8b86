// Reading a job's output file by line offsets with positioned reads.
#include "emulator/local/run_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace cirrun::emulator {
namespace {

// A failure's last line sits in the file's tail; a longer line is cut
// anyway.
constexpr int64_t kTailBytes = 4096;
constexpr size_t kReadChunk = 64 * 1024;

// Owns one read-only descriptor.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool ok() const { return fd_ >= 0; }

  int64_t Size() const {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<int64_t>(end);
  }

  // Up to `length` bytes from `offset`; fewer when the file is shorter.
  std::string Read(int64_t offset, int64_t length) const {
    std::string bytes(static_cast<size_t>(std::max<int64_t>(length, 0)), '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got =
          ::pread(fd_, bytes.data() + filled, bytes.size() - filled,
                  static_cast<off_t>(offset) + static_cast<off_t>(filled));
      if (got <= 0) {
        break;
      }
      filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
  }

 private:
  int fd_;
};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

// Cuts before a continuation byte never splits a UTF-8 character.
std::string_view CutOnCharacter(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return text;
  }
  size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return text.substr(0, cut);
}

}  // namespace

std::string LastOutputLine(const std::string& path) {
  ReadOnlyFile file(path);
  if (!file.ok()) {
    return std::string();
  }
  const int64_t size = file.Size();
  const int64_t from = std::max<int64_t>(size - kTailBytes, 0);
  const std::string tail = file.Read(from, size - from);
  std::string_view rest = tail;
  while (!rest.empty()) {
    const size_t line_start = rest.find_last_of('\n', rest.size() - 1);
    const std::string_view line = line_start == std::string_view::npos
                                      ? rest
                                      : rest.substr(line_start + 1);
    if (!IsBlank(line)) {
      std::string_view shown = line;
      if (shown.ends_with('\r')) {
        shown.remove_suffix(1);
      }
      return std::string(CutOnCharacter(shown, kMaxQuotedLineBytes));
    }
    if (line_start == std::string_view::npos) {
      break;
    }
    rest = rest.substr(0, line_start);
  }
  return std::string();
}

RunOutput::RunOutput(std::string path) : path_(std::move(path)) {}

void RunOutput::Refresh(bool ended) {
  if (last_line_open_) {
    // Indexed as complete when its run ended; nothing follows it.
    return;
  }
  ReadOnlyFile file(path_);
  if (!file.ok()) {
    return;
  }
  const int64_t size = file.Size();
  while (scanned_ < size) {
    const std::string chunk =
        file.Read(scanned_, std::min<int64_t>(size - scanned_, kReadChunk));
    if (chunk.empty()) {
      break;
    }
    for (size_t i = 0; i < chunk.size(); ++i) {
      if (chunk[i] == '\n') {
        line_ends_.push_back(scanned_ + static_cast<int64_t>(i));
      }
    }
    scanned_ += static_cast<int64_t>(chunk.size());
  }
  const int64_t last_end = line_ends_.empty() ? -1 : line_ends_.back();
  if (ended && scanned_ > last_end + 1) {
    line_ends_.push_back(scanned_);
    last_line_open_ = true;
  }
}

int64_t RunOutput::LineCount() const {
  return static_cast<int64_t>(line_ends_.size());
}

void RunOutput::AppendLines(const PageSpan& span, std::string& out) const {
  if (span.count <= 0) {
    return;
  }
  const auto first = static_cast<size_t>(span.position);
  const auto last = static_cast<size_t>(span.position + span.count - 1);
  const int64_t begin = first == 0 ? 0 : line_ends_[first - 1] + 1;
  const int64_t end = line_ends_[last];
  ReadOnlyFile file(path_);
  if (file.ok()) {
    // The lines lie one after another in the file, joined by their own
    // line breaks: one read serves the page.
    out += file.Read(begin, end - begin);
  }
}

}  // namespace cirrun::emulator
