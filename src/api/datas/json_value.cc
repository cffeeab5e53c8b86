// Builds the JSON tree from the parser's events.
#include "api/datas/json_value.h"

#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "api/datas/json_text.h"

namespace cirrun::datas::json_detail {
namespace {

using nlohmann::json;

// Receives the parser's events and grows the tree. Members keep document
// order and repeated keys, so the decoder can apply them one after another
// and the last one wins, whichever letter case each is written in.
class TreeBuilder final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Add(JsonValue{}); }

  bool boolean(bool value) override {
    JsonValue node;
    node.type = JsonValue::Type::kBoolean;
    node.boolean = value;
    return Add(std::move(node));
  }

  bool number_integer(number_integer_t value) override {
    return AddNumber(value, std::to_string(value));
  }

  bool number_unsigned(number_unsigned_t value) override {
    // Non-negative whole numbers arrive here; those above the signed range
    // have no integer value.
    if (value >
        static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max())) {
      return AddNumber(std::nullopt, std::to_string(value));
    }
    return AddNumber(static_cast<int64_t>(value), std::to_string(value));
  }

  bool number_float(number_float_t, const string_t& written) override {
    // A fraction, an exponent, or a whole number beyond 64 bits.
    return AddNumber(std::nullopt, written);
  }

  bool string(string_t& value) override {
    JsonValue node;
    node.type = JsonValue::Type::kString;
    node.text = std::move(value);
    return Add(std::move(node));
  }

  bool binary(binary_t&) override { return false; }  // not produced by JSON

  bool start_object(std::size_t) override {
    return Open(JsonValue::Type::kObject);
  }

  bool key(string_t& name) override {
    pending_key_ = std::move(name);
    return true;
  }

  bool end_object() override { return Close(); }

  bool start_array(std::size_t) override {
    return Open(JsonValue::Type::kArray);
  }

  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    error_ = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (const auto tag_end = error_.find("] "); tag_end != std::string::npos) {
      error_.erase(0, tag_end + 2);
    }
    return false;
  }

  JsonValue TakeRoot() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  bool AddNumber(std::optional<int64_t> integer, std::string written) {
    JsonValue node;
    node.type = JsonValue::Type::kNumber;
    node.integer = integer;
    node.text = std::move(written);
    return Add(std::move(node));
  }

  bool Add(JsonValue node) {
    Place(std::move(node));
    return true;
  }

  // Puts `node` into the open container (or makes it the root) and returns
  // where it now lives. A container's address stays valid while it is open:
  // only the innermost open container grows.
  JsonValue& Place(JsonValue node) {
    if (open_.empty()) {
      root_ = std::move(node);
      return root_;
    }
    JsonValue& parent = *open_.back();
    if (parent.type == JsonValue::Type::kArray) {
      parent.items.push_back(std::move(node));
      return parent.items.back();
    }
    parent.members.push_back({std::move(pending_key_), std::move(node)});
    return parent.members.back().value;
  }

  bool Open(JsonValue::Type type) {
    if (open_.size() >= kMaxJsonDepth) {
      error_ =
          "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    JsonValue node;
    node.type = type;
    open_.push_back(&Place(std::move(node)));
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  JsonValue root_;
  std::vector<JsonValue*> open_;
  std::string pending_key_;
  std::string error_;
};

}  // namespace

Result<JsonValue> ParseJson(std::string_view text) {
  try {
    const std::string repaired = ReplaceInvalidUtf8(text);
    TreeBuilder builder;
    if (!json::sax_parse(repaired.begin(), repaired.end(), &builder)) {
      return Error(builder.error());
    }
    return builder.TakeRoot();
  } catch (const std::exception& error) {
    // The parser reports through the builder; only allocation can throw.
    return Error(error.what());
  }
}

std::string DescribeJson(const JsonValue& value) {
  switch (value.type) {
    case JsonValue::Type::kNull:
      return "null";
    case JsonValue::Type::kBoolean:
      return "boolean";
    case JsonValue::Type::kNumber:
      return "number " + value.text;
    case JsonValue::Type::kString:
      return "string";
    case JsonValue::Type::kArray:
      return "array";
    case JsonValue::Type::kObject:
      return "object";
  }
  return "value";
}

}  // namespace cirrun::datas::json_detail
