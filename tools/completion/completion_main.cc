// Writes the bash or zsh completion script of spark-submit to a file.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "engine_options.h"
#include "engines/options/opts.h"
#include "scripts.h"

int main(int argc, char** argv) {
  const std::string_view shell = argc == 3 ? argv[1] : "";
  if (shell != "bash" && shell != "zsh") {
    std::fprintf(stderr, "usage: %s bash|zsh OUTPUT\n", argv[0]);
    return 2;
  }
  namespace completion = cirrun::completion;
  const auto engines = completion::Engines();
  const std::string script =
      shell == "bash" ? completion::BashScript(engines, cirrun::engines::opts)
                      : completion::ZshScript(engines, cirrun::engines::opts);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << script;
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
