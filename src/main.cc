// Program entry of spark-submit: one action per run, exit status 0 or 1.
#include <exception>
#include <string>
#include <vector>

#include "cli/error_object.h"
#include "cli/run.h"
#include "common/error.h"
#include "common/standard_descriptors.h"
#include "console/json_output.h"
#include "console/message.h"
#include "mlog/log.h"
#ifdef _WIN32
#include "common/wide_text_win32.h"
#endif

namespace {

int RunProgram(const std::vector<std::string>& arguments) {
  // Before any file or socket is opened, so none can become the console.
  cirrun::OpenClosedStandardDescriptors();
  try {
    return cirrun::cli::Run(arguments);
  } catch (const std::exception& e) {
    // Safety net: nothing below is meant to throw.
    mlog::Errorf("unexpected failure: {}", e.what());
    cirrun::console::Red("{}", e.what());
    if (cirrun::console::JsonOutputEnabled()) {
      const cirrun::Error failure(e.what());
      cirrun::console::WriteErrorLine(
          cirrun::cli::ErrorObjectLine(failure, failure.message()));
    }
    return 1;
  }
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
