// Format texts checked against their arguments at compile time, remembering
// where in the source they were written.
#pragma once

#include <fmt/format.h>

#include <concepts>
#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

namespace cirrun {

namespace format_detail {

// Not constexpr: reaching one while a format is checked stops the build,
// naming the fault.
void FormatLeavesArgumentsUnused();
void FormatHasPlaceholdersButNoArguments();

// A text in a string object, not in characters written into the source: it
// may be made at run time, so it cannot be checked.
template <class S>
concept StringObject = std::convertible_to<const S&, std::string_view> &&
    !std::convertible_to<const S&, const char*>;

// Whether a format with automatic indexing has exactly `count` replacement
// fields, nested ones ("{:{}}") included. A format naming its arguments
// ("{0}", "{name}") is left to fmt's own check.
consteval bool FillsExactly(std::string_view format, size_t count) {
  size_t fields = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      ++i;  // an escaped brace
      continue;
    }
    if (c != '{') {
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] != '}' && format[i + 1] != ':') {
      return true;
    }
    ++fields;
    // The options after the colon, up to the closing brace, may hold fields.
    int depth = 1;
    for (++i; i < format.size() && depth > 0; ++i) {
      if (format[i] == '{') {
        ++depth;
        ++fields;
      } else if (format[i] == '}') {
        --depth;
      }
    }
    --i;
  }
  return fields == count;
}

}  // namespace format_detail

/// A format text for the argument types `Args`, with its caller's location.
/// Built from a string literal or a constexpr text: a format whose {}
/// placeholders do not match `Args` (one too few, one too many, a type the
/// field options do not fit) does not compile. Implicit, so call sites
/// read like printf.
template <class... Args>
struct FormatAt {
  template <class S>
  requires std::convertible_to<const S&, std::string_view>
  consteval FormatAt(  // NOLINT(google-explicit-constructor)
      const S& text, std::source_location loc = std::source_location::current())
      : format(text), where(loc) {
    if (!format_detail::FillsExactly(std::string_view(text), sizeof...(Args))) {
      format_detail::FormatLeavesArgumentsUnused();
    }
  }

  fmt::format_string<Args...> format;
  std::source_location where;
};

/// Without arguments a text is used literally ("{" and "%" stay), so a text
/// made at run time is accepted as it is. A text written in the source (a
/// literal or a constant character pointer) is refused when it holds a {}
/// placeholder, which nothing would fill: the arguments were forgotten.
template <>
struct FormatAt<> {
  consteval FormatAt(  // NOLINT(google-explicit-constructor)
      const char* text,
      std::source_location loc = std::source_location::current())
      : format(text), where(loc) {
    if (!format_detail::FillsExactly(format, 0)) {
      format_detail::FormatHasPlaceholdersButNoArguments();
    }
  }
  template <format_detail::StringObject S>
  constexpr FormatAt(  // NOLINT(google-explicit-constructor)
      const S& text, std::source_location loc = std::source_location::current())
      : format(std::string_view(text)), where(loc) {}

  std::string_view format;
  std::source_location where;
};

/// The parameter type of a formatting function taking `Args`: keeps the
/// arguments' types to be deduced from the arguments alone.
template <class... Args>
using FormatFor = FormatAt<std::type_identity_t<Args>...>;

/// The text of `f` with its placeholders filled from `args`; with no
/// arguments, the text itself. Never throws for a bad format: a fault the
/// compile-time check cannot see (a dynamic width out of range) yields the
/// format text unchanged.
template <class... Args>
std::string FormatText(const FormatAt<Args...>& f, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::string(f.format);
  } else {
    const fmt::string_view text = f.format;
    try {
      return fmt::vformat(text, fmt::make_format_args(args...));
    } catch (const fmt::format_error&) {
      return std::string(text.data(), text.size());
    }
  }
}

}  // namespace cirrun
