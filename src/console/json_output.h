// JSON mode: standard output carries one JSON document and nothing else;
// the few lines a script still needs to read go to standard error.
#pragma once

#include <string>
#include <string_view>

namespace cirrun::console {

/// Turns JSON mode on for the rest of the run: from then on Write() and the
/// colour messages print nothing.
void EnableJsonOutput();
bool JsonOutputEnabled();

/// Makes `document` the one the run ends with, replacing any earlier one.
void SetJsonDocument(std::string document);
/// Writes the document set last, if any, and a line break to standard
/// output.
void WriteJsonDocument();

/// Notes the text of the line that closed a wait without success, which the
/// run's error object then carries.
void SetJsonClosingText(std::string text);
const std::string& JsonClosingText();

/// Writes `line` and a line break to standard error, every secret the run
/// knows masked.
void WriteErrorLine(std::string_view line);

}  // namespace cirrun::console
