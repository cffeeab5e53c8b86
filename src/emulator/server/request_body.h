// A request's body, counted against the emulator's limit as it arrives.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>

namespace cirrun::emulator {

/// Reads the body of `request` through `read_content`, stopping at the
/// first byte beyond `max_bytes` whatever its framing (declared length or
/// chunks). Returns the body, or nothing when the request is refused: then
/// `response` holds the refusal's status (413 for a body over the limit),
/// and a body left unread ends the connection after the reply. A multipart
/// form's parts are counted and dropped, as the body the emulator sees of
/// it is empty.
std::optional<std::string> ReadRequestBody(
    const httplib::Request& request, httplib::Response& response,
    const httplib::ContentReader& read_content, size_t max_bytes);

}  // namespace cirrun::emulator
