// The Spark engine client's side of the engine interface that deals with the
// command line; its commands are in spark_commands.cc.
#include "engines/spark/spark_client.h"

#include "engines/spark/spark_usage.h"

namespace cirrun::engines::spark {

std::string CirrunSparkClient::GetAction() { return SparkSubmit_.Action; }

std::string CirrunSparkClient::GetHelp() { return std::string(kSparkUsage); }

void CirrunSparkClient::InitSubmit() { SparkSubmit_ = NewSparkSubmit(); }

Error CirrunSparkClient::ParseArgs(const std::vector<std::string>& args) {
  return ParseSparkArgs(SparkSubmit_, args);
}

Error CirrunSparkClient::Valid() { return ValidSparkSubmit(SparkSubmit_); }

}  // namespace cirrun::engines::spark
