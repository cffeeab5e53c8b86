// JSON form of the wire records: the exact writer, the strict decoder, and
// the reply decoder `Convert` with its judgement by `Code`.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "api/datas/base.h"
#include "api/datas/json_reader.h"
#include "api/datas/json_value.h"
#include "api/datas/json_writer.h"
#include "common/credentials.h"
#include "common/error.h"
#include "common/record.h"
#include "mlog/log.h"

namespace cirrun::datas {

/// Compact JSON of `record`: fields in declaration order, embedded records
/// flattened, omit-empty fields left out when empty, never-filled lists and
/// maps as null, map keys in byte order, <>& as \u003c \u003e \u0026,
/// U+2028/U+2029 escaped, invalid UTF-8 as \ufffd.
template <Record R>
std::string ToJson(const R& record) {
  std::string out = "{";
  bool first = true;
  json_detail::AppendJsonMembers(out, record, first);
  out += '}';
  return out;
}

/// Decodes `body` (one JSON object) into `out`, which should start empty.
/// Keys match their field exactly, else without regard to case; unknown keys
/// are ignored; null or absent leaves a field empty. Returns the decoder's
/// message when the body is not JSON, is not an object (null included), or a
/// value has the wrong type or range; `out` is then left as it was. Logs
/// nothing.
template <Record R>
Error DecodeJson(std::string_view body, R& out) {
  Result<json_detail::JsonValue> parsed = json_detail::ParseJson(body);
  if (!parsed.ok()) {
    return parsed.error();
  }
  const json_detail::JsonValue& root = parsed.value();
  if (root.type != json_detail::JsonValue::Type::kObject) {
    return json_detail::NotAnObject(root);
  }
  R decoded{};
  if (Error error = json_detail::ReadJsonMembers(root, decoded, "");
      !error.ok()) {
    return error;
  }
  out = std::move(decoded);
  return Error();
}

/// `message` of the decoder without the input it may echo ("; last read:
/// '...'"), which can be a piece of a credential of the body.
inline std::string WithoutEchoedInput(std::string_view message) {
  constexpr std::string_view kEcho = "; last read: '";
  const size_t start = message.find(kEcho);
  if (start == std::string_view::npos) {
    return std::string(message);
  }
  const size_t expected = message.find("'; expected ", start + kEcho.size());
  std::string cleaned(message.substr(0, start));
  if (expected != std::string_view::npos) {
    cleaned += message.substr(expected + 1);
  }
  return cleaned;
}

/// The reply decoder: DecodeJson, and on failure logs at error level
/// "convert body: <body>,  error: <message>" and returns "rsp body: <body>",
/// the body in both with its credentials masked and the message without the
/// input it echoes.
template <Record R>
Error Convert(std::string_view body, R& out) {
  if (Error error = DecodeJson(body, out); !error.ok()) {
    const std::string shown = MaskCredentialsInText(body);
    mlog::Errorf("convert body: {},  error: {}", shown,
                 WithoutEchoedInput(error.message()));
    return Error("rsp body: " + shown);
  }
  return Error();
}

/// Judges a decoded reply: Code 0 is success; otherwise logs at error level
/// "result code: <Code>, message: <Message>" and returns Message as the error.
template <Record D>
Error JudgeReply(const Response<D>& reply) {
  if (reply.Code == 0) {
    return Error();
  }
  mlog::Errorf("result code: {}, message: {}", reply.Code, reply.Message);
  // A non-zero code is a failure even when the service sent no message.
  return Error(reply.Message);
}

/// Convert into a fresh `Reply`, then JudgeReply: the decoded reply, or the
/// first of their failures (each logged where it is found).
template <class Reply>
Result<Reply> ConvertAndJudge(std::string_view body) {
  Reply reply;
  if (Error error = Convert(body, reply); !error.ok()) {
    return error;
  }
  if (Error error = JudgeReply(reply); !error.ok()) {
    return error;
  }
  return reply;
}

}  // namespace cirrun::datas
