// The driver-log page format: a JSON meta object, one separator character,
// then the page text.
#include "engines/spark/log_page.h"

#include <algorithm>

#include "api/datas/json.h"
#include "common/quoted_body.h"
#include "common/utf8.h"
#include "console/message.h"
#include "console/service_text.h"
#include "engines/spark/log_messages.h"

namespace cirrun::engines::spark {
namespace {

// Bytes of the UTF-8 character that starts `text`: 0 for empty text, else 1
// to 4. A byte that does not start a well-formed character counts alone, as
// a decoder that replaces it with U+FFFD would step over it.
size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  return std::max<size_t>(1, Utf8SequenceLength(text, 0));
}

}  // namespace

Result<MetaLog> getMetaLog(std::string_view logs) {
  const size_t brace = logs.find('}');
  const std::string_view meta_text = brace == std::string_view::npos
                                         ? std::string_view()
                                         : logs.substr(0, brace + 1);
  console::Printf(kMetaLine, console::ShownServiceText(QuotedBody(meta_text)));
  MetaLog split;
  if (Error error = datas::DecodeJson(meta_text, split.meta); !error.ok()) {
    return error;
  }
  std::string_view rest = logs.substr(meta_text.size());
  rest.remove_prefix(Utf8CharLength(rest));
  split.page = std::string(rest);
  return split;
}

}  // namespace cirrun::engines::spark
