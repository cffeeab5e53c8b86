// Messages and key matching of the JSON decoder.
#include "api/datas/json_reader.h"

#include "common/ascii_case.h"

namespace cirrun::datas::json_detail {

// Builds the texts of decoding errors, spells out the path of the field they name, and compares a
// declared key with a received one. NotAnInteger extends the message of WrongType, and
// DescribeJson names the value that was found.
Error NotAnObject(const JsonValue& body) {
  return Error("expected a JSON object, got " + DescribeJson(body));
}

Error WrongType(const JsonValue& value, std::string_view path,
                std::string_view field_type) {
  std::string message = "field \"";
  message += path;
  message += "\": expected ";
  message += field_type;
  message += ", got ";
  message += DescribeJson(value);
  return Error(std::move(message));
}

Error NotAnInteger(const JsonValue& number, std::string_view path) {
  Error error = WrongType(number, path, "integer");
  // Written without fraction or exponent, so only its size is wrong.
  if (number.text.find_first_of(".eE") == std::string::npos) {
    // 1.5 keeps the plain message, while 9223372036854775808, one above the signed maximum, gets
    // this suffix.
    return Error(error.message() + " (beyond the 64-bit range)");
  }
  return error;
}

std::string MemberPath(std::string_view parent, std::string_view key) {
  std::string path(parent);
  // The body has an empty path, so its members get no leading dot: "" and "a" give "a", "a" and
  // "b" give "a.b".
  if (!path.empty()) {
    path += '.';
  }
  path += key;
  return path;
}

std::string ElementPath(std::string_view parent, std::size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

bool KeyMatches(std::string_view declared, std::string_view key,
                KeyMatch match) {
  return match == KeyMatch::kExact ? declared == key
                                   : EqualsIgnoreCase(declared, key);
}

}  // namespace cirrun::datas::json_detail
