// Reduces a function signature to its qualified name by a single scan that
// tracks bracket depth, so blanks and parentheses inside template arguments
// or lambda names do not end the name.
#include "mlog/function_name.h"

#include <cstddef>

#include "common/ascii.h"

namespace mlog {
namespace {

constexpr std::string_view kOperator = "operator";
// g++ appends the template bindings: "T f(T) [with T = int]".
constexpr std::string_view kTemplateBindings = " [with ";

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         cirrun::IsAsciiDigit(c) || c == '_';
}

bool IsOperatorSymbolChar(char c) {
  return std::string_view("<>=!+-*/%^&|~,[]\"").find(c) !=
         std::string_view::npos;
}

bool IsOpening(char c) { return c == '(' || c == '<' || c == '[' || c == '{'; }
bool IsClosing(char c) { return c == ')' || c == '>' || c == ']' || c == '}'; }

// Whether the keyword "operator" starts at `pos` as a whole word.
bool OperatorKeywordAt(std::string_view text, size_t pos) {
  if (text.substr(pos, kOperator.size()) != kOperator) {
    return false;
  }
  const size_t after = pos + kOperator.size();
  return (pos == 0 || !IsIdentifierChar(text[pos - 1])) &&
         (after == text.size() || !IsIdentifierChar(text[after]));
}

// The position just past the name of the operator whose keyword starts at
// `pos`. Symbols such as "<<" or "()" must not count as brackets; conversion
// operators ("operator std::vector<int>") and "operator new" run up to their
// parameter list.
size_t SkipOperatorName(std::string_view text, size_t pos) {
  size_t i = pos + kOperator.size();
  if (text.substr(i, 2) == "()") {
    return i + 2;
  }
  if (i < text.size() && text[i] == ' ') {
    int depth = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(' && depth == 0) {
        break;
      }
      if (IsOpening(c)) {
        ++depth;
      } else if (IsClosing(c) && depth > 0) {
        --depth;
      }
    }
    return i;
  }
  while (i < text.size() && IsOperatorSymbolChar(text[i])) {
    ++i;
  }
  while (i < text.size() && IsIdentifierChar(text[i])) {  // operator""_suffix
    ++i;
  }
  return i;
}

// The position of the parenthesis that closes the one at `open`, or npos.
size_t MatchingParenthesis(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string QualifiedFunctionName(std::string_view signature) {
  std::string_view text = signature;
  if (const size_t bindings = text.find(kTemplateBindings);
      bindings != std::string_view::npos) {
    text = text.substr(0, bindings);
  }
  std::string name;
  size_t part_start = 0;  // start of the part of the name being scanned
  bool seen_parameters = false;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (depth == 0 && OperatorKeywordAt(text, i)) {
      i = SkipOperatorName(text, i);
      continue;
    }
    if (depth == 0 && c == ' ' && !seen_parameters) {
      // What came before was the return type or a specifier such as static.
      part_start = i + 1;
    } else if (depth == 0 && c == '(') {
      if (i == part_start) {
        break;  // a declarator in parentheses, as in "void (* f())(int)"
      }
      name.append(text.substr(part_start, i - part_start));
      seen_parameters = true;
      const size_t close = MatchingParenthesis(text, i);
      if (close == std::string_view::npos ||
          text.substr(close + 1, 2) != "::") {
        // Only qualifiers such as const or && follow the parameter list.
        return name.empty() ? std::string(signature) : name;
      }
      // A lambda or local class: the name continues after "f()::".
      part_start = close + 1;
      i = close + 1;
      continue;
    } else if (IsOpening(c)) {
      ++depth;
    } else if (IsClosing(c) && depth > 0) {
      --depth;
    }
    ++i;
  }
  if (i == text.size()) {  // the name ends without a parameter list
    name.append(text.substr(part_start));
  }
  return name.empty() ? std::string(signature) : name;
}

}  // namespace mlog
