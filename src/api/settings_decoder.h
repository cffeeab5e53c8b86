// Decoding the text of connection.properties (TOML).
#pragma once

#include <string_view>

#include "api/connection.h"
#include "common/error.h"

namespace cirrun::api {

/// Decodes the settings: the keys of the table [Properties] fill the fields
/// of the record, a key matching its field exactly, else ignoring letter
/// case (an exact match wins); unknown keys are ignored, absent ones leave
/// the field empty. A root-level AppVersion is accepted and not used. Every
/// value read must be a string. Errors are the decoder's message, such as
/// "line 2, column 9: ...", "missing table [Properties]" or
/// "Properties.Region: expected a string, found integer".
Result<CirrunConnection> DecodeSettings(std::string_view text,
                                        std::string_view source_path);

}  // namespace cirrun::api
