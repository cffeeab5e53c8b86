// Refusing an Endpoint setting that could not be sent as written.
#pragma once

#include <string_view>

#include "common/error.h"

namespace cirrun::api {

/// Fails when `endpoint` holds a blank or a control character (C0 or DEL),
/// which would break the request line or a header, or a user name or
/// password before the host ("user:pass@host", "user@host"), which would be
/// sent and shown with every request. The message names the setting and the
/// fault, never the value: "Properties.Endpoint: ...".
Error CheckEndpoint(std::string_view endpoint);

}  // namespace cirrun::api
