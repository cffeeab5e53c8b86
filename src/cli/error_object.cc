// The error object of JSON mode, written from record declarations like
// every other JSON text.
#include "cli/error_object.h"

#include <cstdint>
#include <tuple>

#include "api/datas/json.h"
#include "common/known_secrets.h"
#include "common/record.h"

namespace cirrun::cli {
namespace {

struct ErrorFields {
  std::string Message;
  int64_t Code = 0;
  std::string RequestId;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Message", &ErrorFields::Message),
                           Field("Code", &ErrorFields::Code),
                           Field("RequestId", &ErrorFields::RequestId));
  }
};

struct ErrorObject {
  ErrorFields Error;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Error", &ErrorObject::Error));
  }
};

}  // namespace

std::string ErrorObjectLine(const Error& error, const std::string& message) {
  // Masked before they are escaped: once escaped, a secret holding a byte
  // JSON escapes would no longer read as itself.
  return datas::ToJson(
      ErrorObject{{MaskKnownSecrets(message), error.service_code(),
                   MaskKnownSecrets(error.request_id())}});
}

}  // namespace cirrun::cli
