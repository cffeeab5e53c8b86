// Decoding the text of connection.properties (TOML).
#include "api/settings_decoder.h"

#include <fmt/format.h>

// The parser is compiled into this file alone (no shared library to load
// at start-up).
#define TOML_HEADER_ONLY 1
// The parser's own assertions stay off as in a release build: in 3.3 one of
// them stops the process on a table header such as "[$x]", which the parser
// then goes on to reject with a proper error.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <exception>
#include <string>

#include "api/ascii_case.h"

namespace cirrun::api {

namespace {

// The node under `key`: spelled exactly, else the first key that equals it
// ignoring letter case.
const toml::node* FindKey(const toml::table& table, std::string_view key) {
  if (const toml::node* node = table.get(key)) {
    return node;
  }
  for (const auto& [name, node] : table) {
    if (EqualsIgnoreCase(name.str(), key)) {
      return &node;
    }
  }
  return nullptr;
}

std::string_view TypeName(toml::node_type type) {
  switch (type) {
    case toml::node_type::table:
      return "table";
    case toml::node_type::array:
      return "array";
    case toml::node_type::string:
      return "string";
    case toml::node_type::integer:
      return "integer";
    case toml::node_type::floating_point:
      return "float";
    case toml::node_type::boolean:
      return "boolean";
    case toml::node_type::date:
      return "date";
    case toml::node_type::time:
      return "time";
    case toml::node_type::date_time:
      return "date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

Error WrongType(std::string_view where, std::string_view expected,
                const toml::node& node) {
  return Error(fmt::format("{}: expected a {}, found {}", where, expected,
                           TypeName(node.type())));
}

Result<toml::table> ParseToml(std::string_view text,
                              std::string_view source_path) {
  // toml++ reports syntax errors only by throwing; they end here.
  try {
    return toml::parse(text, source_path);
  } catch (const toml::parse_error& error) {
    return Error(fmt::format("line {}, column {}: {}",
                             error.source().begin.line,
                             error.source().begin.column, error.description()));
  } catch (const std::exception& error) {
    return Error(error.what());
  }
}

}  // namespace

Result<CirrunConnection> DecodeSettings(std::string_view text,
                                        std::string_view source_path) {
  auto root = ParseToml(text, source_path);
  if (!root.ok()) {
    return root.error();
  }
  if (const toml::node* version = FindKey(root.value(), "AppVersion");
      version != nullptr && !version->is_string()) {
    return WrongType("AppVersion", "string", *version);
  }
  const toml::node* properties_node = FindKey(root.value(), "Properties");
  if (properties_node == nullptr) {
    return Error("missing table [Properties]");
  }
  const toml::table* properties = properties_node->as_table();
  if (properties == nullptr) {
    return WrongType("Properties", "table", *properties_node);
  }

  CirrunConnection connection;
  Error failure;
  ForEachField(connection, [&](const auto& decl, std::string& field) {
    if (!failure.ok()) {
      return;
    }
    const toml::node* node = FindKey(*properties, decl.key);
    if (node == nullptr) {
      return;
    }
    if (const auto* text_value = node->as_string()) {
      field = text_value->get();
    } else {
      failure =
          WrongType(fmt::format("Properties.{}", decl.key), "string", *node);
    }
  });
  if (!failure.ok()) {
    return failure;
  }
  return connection;
}

}  // namespace cirrun::api
