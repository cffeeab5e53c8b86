// The JSON document of a record for scripts: the writer in the style that
// shows every field, with credentials masked.
#pragma once

#include <string>
#include <vector>

#include "common/record.h"
#include "json/json_writer.h"

namespace cirrun::json {

/// The document a script reads: every declared field whatever its omit
/// mark, lists and maps that are absent as [] and {}, two-space indents,
/// credentials masked as in every other text form.
inline constexpr WriteStyle kDocumentStyle{.indent = 2,
                                           .omit_empty = false,
                                           .absent_as_null = false,
                                           .mask_secrets = true};

/// The JSON document of `record`, without a final line break: every
/// declared field in declaration order under its wire key whatever its omit
/// mark (embedded records flattened), lists that are absent or empty as [],
/// maps that are absent or empty as {}, integers as numbers, two-space
/// indentation. Credentials are masked as in every other text form: by the
/// declaration (MaskField), and every secret the run knows inside any text.
template <Record R>
std::string ToJsonDocument(const R& record) {
  return WriteJson<kDocumentStyle>(record);
}

/// The JSON document of `records`: an array of ToJsonDocument's objects.
template <Record R>
std::string ToJsonDocument(const std::vector<R>& records) {
  return WriteJson<kDocumentStyle>(records);
}

}  // namespace cirrun::json
