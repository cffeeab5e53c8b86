// Descendants read from the parent ids in /proc/<pid>/stat.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "emulator/local/process_tree.h"

namespace cirrun::emulator {
namespace {

// The parent id: the second field after the command name, which is in
// parentheses and may itself hold blanks and parentheses.
std::optional<pid_t> ParentOf(const std::string& pid) {
  const std::string path = "/proc/" + pid + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  char buffer[1024];
  // One read is enough: the parent id stands near the start, so a cut tail does not matter.
  const ssize_t got = ::read(fd, buffer, sizeof(buffer));
  ::close(fd);
  if (got <= 0) {
    return std::nullopt;
  }
  const std::string_view stat(buffer, static_cast<size_t>(got));
  // The last ')' closes the name, as only a state letter and numbers follow it. In "42 (x) y) S 7
  // ..." it is at 8, and the parent id starts 4 further on, at 12.
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos || name_end + 4 >= stat.size()) {
    return std::nullopt;
  }
  // ") S 123 ..."
  const std::string_view rest = stat.substr(name_end + 4);
  pid_t parent = 0;
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc()) {
    return std::nullopt;
  }
  return parent;
}

}  // namespace

std::vector<pid_t> DescendantsOf(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc", error);
       !error && entry != std::filesystem::directory_iterator();
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    pid_t pid = 0;
    const auto [end, failed] =
        std::from_chars(name.data(), name.data() + name.size(), pid);
    // Only a name that is a number throughout is a process: "self" does not parse, and "12x" would
    // stop before its end.
    if (failed != std::errc() || end != name.data() + name.size()) {
      continue;
    }
    // A process that ended since it was listed has no stat file left and is skipped.
    if (std::optional<pid_t> parent = ParentOf(name)) {
      children.emplace(*parent, pid);
    }
  }
  std::vector<pid_t> found;
  std::vector<pid_t> parents{root};
  // A child enters `found` when its parent is taken up, so parents come first. With 11 and 12
  // below 10, and 13 below 11, a walk from 10 gives 11, 12, 13.
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [begin, end] = children.equal_range(parent);
    for (auto child = begin; child != end; ++child) {
      found.push_back(child->second);
      parents.push_back(child->second);
    }
  }
  return found;
}

void SignalDescendants(pid_t root, int signal) {
  for (pid_t pid : DescendantsOf(root)) {
    ::kill(pid, signal);
  }
}

}  // namespace cirrun::emulator
