// Files the emulator rewrites whole for other programs to read: no reader
// ever sees one half written.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::emulator {

/// Makes `path` hold `text`: writes a fresh owner-only (0600) file beside
/// it, then renames that over `path`, so that a reader, or a crash at any
/// moment, finds the old content or the new one whole. A link at `path` is
/// replaced, not followed. Fails with "cannot write <path>: <reason>",
/// leaving `path` as it was and nothing beside it.
Error ReplaceFile(const std::string& path, std::string_view text);

}  // namespace cirrun::emulator
