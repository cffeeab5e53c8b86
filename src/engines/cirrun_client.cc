// What an engine answers to an action that only Spark offers.
#include "engines/cirrun_client.h"

#include "console/message.h"
#include "engines/messages.h"
#include "mlog/log.h"

namespace cirrun::engines {

Outcome CirrunClientInterface::NotSpark() {
  mlog::Errorf(kNotSparkLog);
  console::Red(kNotSpark);
  return {.status = 1, .shown_failure = kNotSpark};
}

}  // namespace cirrun::engines
