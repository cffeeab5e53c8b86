// Splitting a command line into words as a POSIX shell does.
#include "api/shell_words.h"

namespace cirrun::api {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Inside double quotes a backslash quotes only these.
bool EscapableInDoubleQuotes(char c) {
  return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

Result<std::vector<std::string>> SplitShellWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // A word exists once any character of it was read, so that '' is a word.
  bool in_word = false;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      if (in_word) {
        words.push_back(std::move(word));
        word.clear();
        in_word = false;
      }
      ++i;
      continue;
    }
    in_word = true;
    if (c == '\'') {
      const size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) {
        return Error("unterminated quote");
      }
      word.append(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) {
          return Error("unterminated quote");
        }
        if (line[i] == '"') {
          ++i;
          break;
        }
        if (line[i] == '\\' && i + 1 < line.size() &&
            EscapableInDoubleQuotes(line[i + 1])) {
          ++i;
          if (line[i] == '\n') {
            continue;
          }
        }
        word += line[i];
      }
    } else if (c == '\\') {
      if (i + 1 >= line.size()) {
        return Error("backslash at the end");
      }
      if (line[i + 1] != '\n') {
        word += line[i + 1];
      }
      i += 2;
    } else {
      word += c;
      ++i;
    }
  }
  if (in_word) {
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace cirrun::api
