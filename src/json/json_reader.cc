// Messages and key matching of the JSON decoder.
#include "json/json_reader.h"

#include "common/ascii_case.h"

namespace cirrun::json::detail {

std::string PathText(const JsonPath* path) {
  if (path == nullptr) {
    return "";
  }
  std::string text = PathText(path->parent);
  if (path->is_item) {
    text += "[" + std::to_string(path->index) + "]";
    return text;
  }
  if (!text.empty()) {
    text += '.';
  }
  text += path->key;
  return text;
}

Error NotAnObject(const JsonCursor& body) {
  return Error("expected a JSON object, got " + DescribeJson(body));
}

Error WrongType(const JsonCursor& value, const JsonPath* path,
                std::string_view field_type) {
  std::string message = "field \"";
  message += PathText(path);
  message += "\": expected ";
  message += field_type;
  message += ", got ";
  message += DescribeJson(value);
  return Error(std::move(message));
}

Error NotAnInteger(const JsonCursor& number, const JsonPath* path) {
  Error error = WrongType(number, path, "integer");
  // Written without fraction or exponent, so only its size is wrong.
  JsonCursor at_number = number;
  at_number.Peek();
  if (at_number.ReadNumber().text.find_first_of(".eE") == std::string::npos) {
    return Error(error.message() + " (beyond the 64-bit range)");
  }
  return error;
}

}  // namespace cirrun::json::detail
