// Program entry of spark-submit: one action per run, exit status 0 or 1.
#include <string>
#include <vector>

#include "cli/run.h"
#include "common/standard_descriptors.h"
#ifdef _WIN32
#include "common/wide_text_win32.h"
#endif

namespace {

int RunProgram(const std::vector<std::string>& arguments) {
  // Before any file or socket is opened, so none can become the console.
  cirrun::OpenClosedStandardDescriptors();
  return cirrun::cli::Run(arguments);
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over without loss only in UTF-16: its narrow
// form is in the ANSI code page, which cannot hold most job names.
int wmain(int argc, wchar_t** argv) {
  return RunProgram(cirrun::Utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
  return RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
