// An environment variable set or removed for one scope (POSIX tests only).
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace cirrun::testing {

/// Sets `name` to `value`, or removes it when `value` is nullopt, and
/// restores what it was when the guard goes out of scope.
class EnvGuard {
 public:
  EnvGuard(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) {
      old_ = old;
    }
    Apply(value);
  }
  ~EnvGuard() { Apply(old_); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace cirrun::testing
