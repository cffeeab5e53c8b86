// How an action ended, as the front end renders it: the exit status, the
// document a script reads, and the failure that ended it.
#pragma once

#include <optional>
#include <string>

#include "common/error.h"
#include "json/json_document.h"

namespace cirrun::engines {

/// The format the run prints its outcome in.
enum class OutputFormat { kText, kJson };

struct Outcome {
  /// The exit status: 0 after success, else what tells how the run ended.
  int status = 0;
  /// In JSON mode, the document standard output gets; none: nothing.
  std::optional<std::string> document;
  /// A failure of the action that the front end reports (its red line, its
  /// log line, the error object). The document, if any, is still written.
  Error failure;
  /// With a status other than 0 and no `failure`: the text of the line that
  /// has already told the user why, such as a wait's closing line.
  std::string shown_failure;
};

/// In JSON mode the document of `data` (a record or a list of records);
/// otherwise none, and nothing is encoded.
template <class Data>
std::optional<std::string> DocumentOf(OutputFormat format, const Data& data) {
  if (format != OutputFormat::kJson) {
    return std::nullopt;
  }
  return json::ToJsonDocument(data);
}

/// A successful action whose document, in JSON mode, is that of `data`.
template <class Data>
Outcome Succeeded(OutputFormat format, const Data& data) {
  return {.document = DocumentOf(format, data)};
}

}  // namespace cirrun::engines
