// JSON form of the wire records: the exact writer, the strict decoder, and
// the reply decoder `Convert` with its judgement by `Code`.
//
// The decoder reads a reply as fast as a list of 100,000 runs needs: the
// README's long-list figures (`bench/long_list.py`) put `--list` at under
// 0.4x the CPU of Python's json.load and its peak memory near the reply's
// own size. Each fast path gives what the plain path gives, and a test
// holds it to that:
// - The text is checked in one pass by a grammar of our own, straight
//   from the bytes; the parser library reads it only to word the message
//   of a text the check refused.
//   JsonCheckTest.AcceptsExactlyWhatTheParserLibraryAccepts.
// - Records are filled from the checked text by a cursor, no tree between,
//   and strings are scanned eight bytes at a time up to their first quote
//   or backslash.
//   JsonCheckTest.ReadsStringsAndNumbersAsTheLibraryDoes and
//   JsonCheckTest.ReadsEscapesWhereverTheyFallInAWord.
// - A member is first tried on the field after the last one filled, as
//   members mostly come in the order of the fields; only a miss searches
//   the record's keys. DecodeJsonTest.ReadsMembersInAnyOrderAlike.
// - The check notes the item count of every long array, which is looked
//   up instead of counted again (a list is reserved once, a listed list
//   knows its size). ListedItemsTest.ReadsTheItemsTheWholeDecodeGives.
// - A reply's long list is checked item by item without keeping a text,
//   then left in the reply's text and read one item at a time into one
//   reused record (DecodeJsonLeavingList, ListedItems).
//   ListedItemsTest.ReadsTheItemsTheWholeDecodeGives,
//   ListedItemsTest.FailsAsTheWholeDecodeFails, and the fuzz target
//   fuzz/reply_convert.cc, which compares both on any body.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/datas/base.h"
#include "common/credentials.h"
#include "common/error.h"
#include "common/quoted_body.h"
#include "common/record.h"
#include "json/json_list.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "mlog/log.h"

namespace cirrun::datas {

/// Compact JSON of `record` in the wire style: fields in declaration order,
/// embedded records flattened, omit-empty fields left out when empty,
/// never-filled lists and maps as null, map keys in byte order, <>& as
/// \u003c \u003e \u0026, U+2028/U+2029 escaped, invalid UTF-8 as \ufffd.
template <Record R>
std::string ToJson(const R& record) {
  return json::WriteJson<json::kWireStyle>(record);
}

/// Decodes `body` (one JSON object) into `out` as json::ReadRecord reads it:
/// keys match their field exactly, else without regard to case; unknown keys
/// are ignored; null or absent leaves a field empty. Returns the decoder's
/// message when the body is not JSON, is not an object (null included), or a
/// value has the wrong type or range; `out` is then left as it was. Logs
/// nothing.
template <Record R>
Error DecodeJson(std::string_view body, R& out) {
  R decoded{};
  if (Error error = json::ReadRecord(body, decoded); !error.ok()) {
    return error;
  }
  out = std::move(decoded);
  return Error();
}

/// DecodeJson, except for the list that `list_of(record)` names (a list
/// field of the record or of a record within it, not within a list): its
/// items are checked as DecodeJson would decode them, with the same
/// messages, but not kept, and the field stays empty. On success `out` is
/// replaced and `use(items)` is called, `items` reading the list from
/// `body` when asked; the items exist only during that call, while `body`
/// and what the check noted about it can be read. On failure returns the
/// decoder's message, leaves `out` as it was and does not call `use`.
template <Record R, class ListOf, class Use>
Error DecodeJsonLeavingList(std::string_view body, R& out,
                            const ListOf& list_of, const Use& use) {
  using List = std::remove_cvref_t<std::invoke_result_t<const ListOf&, R&>>;
  using Item = typename List::value_type::value_type;
  R decoded{};
  return json::ReadRecordLeavingList(body, decoded, list_of(decoded),
                                     [&](json::ListedItems<Item>& items) {
                                       out = std::move(decoded);
                                       use(items);
                                     });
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

/// How Convert reports a decoding failure of `body`: logs at error level
/// "convert body: <body>,  error: <message>" and returns "rsp body: <body>",
/// the body in both as QuotedBody gives it and the message without the input
/// it echoes.
inline Error ConvertFailure(std::string_view body, const Error& error) {
  const std::string shown = QuotedBody(body);
  mlog::Errorf("convert body: {},  error: {}", shown,
               WithoutEchoedInput(error.message()));
  return Error("rsp body: " + shown);
}

/// The reply decoder: DecodeJson, its failure reported by ConvertFailure.
template <Record R>
Error Convert(std::string_view body, R& out) {
  if (Error error = DecodeJson(body, out); !error.ok()) {
    return ConvertFailure(body, error);
  }
  return Error();
}

/// Judges a decoded reply: Code 0 is success; otherwise logs at error level
/// "result code: <Code>, message: <Message>" and returns Message as the error.
/// A refusal's `body` (as received) is searched for credentials first, so
/// that a message echoing one the reply carries is masked wherever it shows.
template <Record D>
Error JudgeReply(const Response<D>& reply, std::string_view body) {
  if (reply.Code == 0) {
    return Error();
  }
  RememberCredentialsInText(body);
  mlog::Errorf("result code: {}, message: {}", reply.Code, reply.Message);
  // A non-zero code is a failure even when the service sent no message.
  return Error::Refusal(reply.Message, reply.Code, reply.RequestId);
}

/// Convert, then JudgeReply, for a reply with one long list, `list` of its
/// Data: the list is left in `body` and its items read one at a time (see
/// DecodeJsonLeavingList). On success calls `use(reply, items)`, the items
/// lent for that call only, and returns no error; else returns the first
/// failure, logged where it is found.
template <Record D, class Item, class Use>
Error ConvertAndJudgeList(std::string_view body, Slice<Item> D::*list,
                          const Use& use) {
  Response<D> reply;
  const auto list_of = [list](Response<D>& r) -> Slice<Item>& {
    return r.Data.*list;
  };
  Error judged;
  if (Error error = DecodeJsonLeavingList(
          body, reply, list_of,
          [&](json::ListedItems<Item>& items) {
            judged = JudgeReply(reply, body);
            if (judged.ok()) {
              use(static_cast<const Response<D>&>(reply), items);
            }
          });
      !error.ok()) {
    return ConvertFailure(body, error);
  }
  return judged;
}

}  // namespace cirrun::datas
