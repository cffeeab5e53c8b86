// Error values: every operation reports failure by returning one of these.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace cirrun {

/// How far a request got before its transport failed: what decides whether
/// it may be sent again. Every other failure, a cancelled request's
/// included, is kNone.
enum class SendFailure {
  kNone,
  kNotSent,       // no byte of the request left: no connection was made
  kAfterSending,  // the request went out, in part or whole; no whole reply
};

/// The outcome of an operation: success, or a failure with one message.
/// A failure may carry an empty message (the service can send one), so
/// success is a flag of its own, never derived from the text.
class [[nodiscard]] Error {
 public:
  /// Success.
  Error() = default;
  /// A failure whose text is `message`.
  explicit Error(std::string message)
      : failed_(true), message_(std::move(message)) {}

  /// A failure the service reported in a reply: its Message, its non-zero
  /// Code and the reply's RequestId.
  static Error Refusal(std::string message, int64_t code,
                       std::string request_id) {
    Error refusal(std::move(message));
    refusal.service_code_ = code;
    refusal.request_id_ = std::move(request_id);
    return refusal;
  }

  /// A transport's failure `message`, which got as far as `failure` says.
  static Error InTransport(std::string message, SendFailure failure) {
    Error error(std::move(message));
    error.send_failure_ = failure;
    return error;
  }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  /// The service's Code of a refusal; 0 for any other failure.
  int64_t service_code() const { return service_code_; }
  /// The RequestId of a refusal's reply; empty for any other failure.
  const std::string& request_id() const { return request_id_; }
  /// How far the request got, for a transport's failure; else kNone.
  SendFailure send_failure() const { return send_failure_; }

 private:
  bool failed_ = false;
  std::string message_;
  int64_t service_code_ = 0;
  std::string request_id_;
  SendFailure send_failure_ = SendFailure::kNone;
};

/// A value of type T, or the Error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  /// The failure; only meaningful when !ok().
  const Error& error() const { return std::get<Error>(state_); }
  /// The failure, or success when there is a value.
  Error error_or_ok() const { return ok() ? Error() : error(); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace cirrun
