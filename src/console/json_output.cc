// The document and the closing text of a run in JSON mode.
#include "console/json_output.h"

#include <atomic>
#include <optional>
#include <utility>

#include "common/known_secrets.h"
#include "common/write_all.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

// Read by every Write(), possibly on the log printer's thread.
std::atomic<bool> json_output = false;

// Set and read on the main thread only.
std::optional<std::string>& Document() {
  static std::optional<std::string> document;
  return document;
}

std::string& ClosingText() {
  static std::string text;
  return text;
}

constexpr int kStandardError = 2;

}  // namespace

void EnableJsonOutput() { json_output = true; }

bool JsonOutputEnabled() { return json_output; }

void SetJsonDocument(std::string document) { Document() = std::move(document); }

void WriteJsonDocument() {
  if (Document()) {
    // The document masked the run's secrets inside each of its texts.
    WriteToStdout(*Document() + "\n");
  }
}

void SetJsonClosingText(std::string text) { ClosingText() = std::move(text); }

const std::string& JsonClosingText() { return ClosingText(); }

void WriteErrorLine(std::string_view line) {
  std::string text = MaskKnownSecrets(line);
  text += '\n';
  // Like standard output, a closed or full standard error is ignored.
  static_cast<void>(WriteAll(kStandardError, text));
}

}  // namespace cirrun::console
