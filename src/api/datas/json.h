// JSON form of the wire records: the exact writer, the strict decoder, and
// the reply decoder `Convert` with its judgement by `Code`.
#pragma once

#include <string>
#include <string_view>

#include "api/datas/base.h"
#include "common/error.h"
#include "common/record.h"

namespace cirrun::datas {

/// Compact JSON of `record`: fields in declaration order, embedded records
/// flattened, omit-empty fields left out when empty, never-filled lists and
/// maps as null, map keys in byte order, <>& as \u003c \u003e \u0026,
/// U+2028/U+2029 escaped, invalid UTF-8 as \ufffd.
template <Record R>
std::string ToJson(const R& record);

/// Decodes `body` (one JSON object) into `out`, which should start empty.
/// Keys match their field exactly, else without regard to case; unknown keys
/// are ignored; null or absent leaves a field empty. Returns the decoder's
/// message when the body is not JSON, is not an object (null included), or a
/// value has the wrong type or range. Logs nothing.
template <Record R>
Error DecodeJson(std::string_view body, R& out);

/// The reply decoder: DecodeJson, and on failure logs at error level
/// "convert body: <body>,  error: <message>" and returns "rsp body: <body>".
template <Record R>
Error Convert(std::string_view body, R& out);

/// Judges a decoded reply: Code 0 is success; otherwise logs at error level
/// "result code: <Code>, message: <Message>" and returns Message as the error.
template <Record D>
Error JudgeReply(const Response<D>& reply);

}  // namespace cirrun::datas
