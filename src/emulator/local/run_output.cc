// Writing a job's output under its cap, and reading it back by line with
// positioned reads from a recorded line start.
#include "emulator/local/run_output.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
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

// Reads lines one after another from `offset` up to `end`, in chunks.
class LineReader {
 public:
  LineReader(const ReadOnlyFile& file, int64_t offset, int64_t end)
      : file_(file), offset_(offset), end_(end) {}

  int64_t offset() const { return offset_; }
  void Seek(int64_t offset) {
    offset_ = offset;
    chunk_.clear();
    used_ = 0;
  }

  // Reads the line at the offset: up to `max` of its bytes into `line`.
  // True when the whole line was read (and its line break passed).
  bool ReadLine(size_t max, std::string& line) {
    line.clear();
    while (offset_ < end_) {
      if (used_ == chunk_.size() && !Fill()) {
        return true;
      }
      const std::string_view rest = std::string_view(chunk_).substr(used_);
      const size_t room = max - line.size();
      const size_t found = rest.substr(0, room + 1).find('\n');
      if (found != std::string_view::npos) {
        line.append(rest.substr(0, found));
        Advance(found + 1);
        return true;
      }
      if (rest.size() > room) {
        line.append(rest.substr(0, room));
        Advance(room);
        return false;
      }
      line.append(rest);
      Advance(rest.size());
    }
    return true;
  }

 private:
  bool Fill() {
    chunk_ = file_.Read(offset_, std::min<int64_t>(end_ - offset_, kReadChunk));
    used_ = 0;
    return !chunk_.empty();
  }
  void Advance(size_t bytes) {
    used_ += bytes;
    offset_ += static_cast<int64_t>(bytes);
  }

  const ReadOnlyFile& file_;
  int64_t offset_;
  const int64_t end_;
  std::string chunk_;
  size_t used_ = 0;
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

// `text` without a character its end splits.
std::string_view WithoutSplitEnd(std::string_view text) {
  size_t lead = text.size();
  size_t continuations = 0;
  while (lead > 0 && continuations < 3 &&
         (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
    ++continuations;
  }
  if (lead == 0) {
    return text;
  }
  const auto first = static_cast<unsigned char>(text[lead - 1]);
  const size_t length = first >= 0xF0   ? 4
                        : first >= 0xE0 ? 3
                        : first >= 0xC0 ? 2
                                        : 1;
  return continuations + 1 < length ? text.substr(0, lead - 1) : text;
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

Result<std::shared_ptr<RunOutput>> RunOutput::Create(const std::string& path,
                                                     int64_t max_bytes) {
  const int fd =
      ::open(path.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return Error("cannot create " + path + ": " +
                 std::error_code(errno, std::generic_category()).message());
  }
  return std::shared_ptr<RunOutput>(new RunOutput(path, max_bytes, fd));
}

Result<std::shared_ptr<RunOutput>> RunOutput::Load(const std::string& path) {
  // Never a FIFO or a device put in the log's place: the load runs before
  // the emulator serves, and must not hang it.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    return Error("cannot read " + path + ": " +
                 std::error_code(errno, std::generic_category()).message());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error("cannot read " + path + ": not a regular file");
  }
  std::shared_ptr<RunOutput> output(new RunOutput(path, 0, -1));
  std::string buffer(kReadChunk, '\0');
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.data(), buffer.size())) != 0) {
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;  // what was read stays readable
    }
    output->index_.Add(
        std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  ::close(fd);
  output->index_.Finish();
  return output;
}

RunOutput::RunOutput(std::string path, int64_t max_bytes, int fd)
    : path_(std::move(path)), max_bytes_(max_bytes), fd_(fd) {}

RunOutput::~RunOutput() { Close(); }

void RunOutput::Append(std::string_view bytes) {
  if (dropping_ || fd_ < 0) {
    return;
  }
  const auto room = static_cast<size_t>(max_bytes_ - written_);
  if (bytes.size() <= room) {
    written_ += static_cast<int64_t>(bytes.size());
    Write(bytes);
    return;
  }
  written_ = max_bytes_;
  Write(bytes.substr(0, room));
  dropping_ = true;
  // On a line of its own, so that it is the log's last line.
  Write(
      fmt::format("{}cirrun-emulator: the output exceeded {} bytes; the "
                  "rest is dropped\n",
                  last_byte_ == '\n' ? "" : "\n", max_bytes_));
}

void RunOutput::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      // A full disk ends the log where it is; the job goes on.
      dropping_ = true;
      break;
    }
    done += static_cast<size_t>(wrote);
  }
  if (done > 0) {
    last_byte_ = bytes[done - 1];
    std::lock_guard lock(mutex_);
    index_.Add(bytes.substr(0, done));
  }
}

void RunOutput::Close() {
  if (fd_ < 0) {
    return;
  }
  ::close(fd_);
  fd_ = -1;
  std::lock_guard lock(mutex_);
  index_.Finish();
}

int64_t RunOutput::LineCount() const {
  std::lock_guard lock(mutex_);
  return index_.LineCount();
}

void RunOutput::AppendLines(const PageSpan& span, std::string& out) const {
  if (span.count <= 0) {
    return;
  }
  ReadOnlyFile file(path_);
  if (!file.ok()) {
    return;
  }
  std::lock_guard lock(mutex_);
  const LineStart from = index_.StartBefore(span.position);
  const int64_t end = index_.CountedEnd();
  LineReader reader(file, from.offset, end);
  std::string line;
  for (int64_t at = from.line; at < span.position + span.count; ++at) {
    const int64_t start = reader.offset();
    if (!reader.ReadLine(kMaxPageLineBytes, line)) {
      // Too long to show whole; the index knows where the next one starts.
      const std::optional<int64_t> next = index_.RecordedStart(at + 1);
      const int64_t line_end = next ? *next - 1 : end;
      reader.Seek(next.value_or(end));
      line = fmt::format("{}[... cut: the line has {} bytes]",
                         WithoutSplitEnd(line), line_end - start);
    }
    if (at >= span.position) {
      if (at > span.position) {
        out += '\n';
      }
      out += line;
    }
  }
}

}  // namespace cirrun::emulator
