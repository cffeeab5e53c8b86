// Writes one shell's completion script of spark-submit to a file.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine_options.h"
#include "engines/options/opts.h"
#include "scripts.h"

namespace {

namespace completion = cirrun::completion;

struct Shell {
  std::string_view name;
  std::string (*script)(const std::vector<completion::EngineOptions>&,
                        std::span<const std::string_view>);
};

constexpr std::array<Shell, 4> kShells = {{
    {"bash", completion::BashScript},
    {"zsh", completion::ZshScript},
    {"fish", completion::FishScript},
    {"powershell", completion::PowerShellScript},
}};

}  // namespace

int main(int argc, char** argv) {
  // Any count but two arguments leaves the name empty, which matches no shell, so a wrong count
  // and an unknown shell both end in the usage text and status 2.
  const std::string_view name = argc == 3 ? argv[1] : "";
  const Shell* shell = nullptr;
  for (const Shell& candidate : kShells) {
    if (candidate.name == name) {
      shell = &candidate;
    }
  }
  if (shell == nullptr) {
    std::fprintf(stderr, "usage: %s bash|zsh|fish|powershell OUTPUT\n",
                 argv[0]);
    return 2;
  }
  const std::string script =
      shell->script(completion::Engines(), cirrun::engines::opts);
  // Binary mode keeps each "\n" as it is on Windows, where text mode would write "\r\n".
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << script;
  // Closing writes out what is still buffered, so the test below catches a failure that shows only
  // then, as well as a failed open.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
