// Errors as text, so that a failed assertion shows what went wrong.
#pragma once

#include <string>

#include "common/error.h"

namespace cirrun::testing {

/// "<ok>" for success, else the failure's message. Compare it whole:
/// `EXPECT_EQ(ErrorText(error), "<ok>")` prints the message when it fails,
/// and tells a failure with an empty message from success.
inline std::string ErrorText(const Error& error) {
  return error.ok() ? "<ok>" : error.message();
}

/// The same for a result: "<ok>" when it holds a value.
template <class T>
std::string ErrorText(const Result<T>& result) {
  return result.ok() ? "<ok>" : result.error().message();
}

}  // namespace cirrun::testing

/// Asserts that an Error or a Result succeeded, showing the failure's
/// message when it did not.
#define EXPECT_OK(x) EXPECT_EQ(::cirrun::testing::ErrorText(x), "<ok>")
#define ASSERT_OK(x) ASSERT_EQ(::cirrun::testing::ErrorText(x), "<ok>")
