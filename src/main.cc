// Program entry of spark-submit: one action per run, exit status 0 or 1.
#include <exception>
#include <string>
#include <vector>

#include "cli/run.h"
#include "common/standard_descriptors.h"
#include "console/message.h"
#include "mlog/log.h"

int main(int argc, char** argv) {
  // Before any file or socket is opened, so none can become the console.
  cirrun::OpenClosedStandardDescriptors();
  try {
    return cirrun::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    // Safety net: nothing below is meant to throw.
    mlog::Errorf("unexpected failure: {}", e.what());
    cirrun::console::Red("{}", e.what());
    return 1;
  }
}
