// The document a command leaves for standard output in JSON mode.
#pragma once

#include "console/json_output.h"
#include "json/json_document.h"

namespace cirrun::engines {

/// In JSON mode, makes the document of `data` (a record or a list of them,
/// see json::ToJsonDocument) the one the run ends with; otherwise does
/// nothing.
template <class Data>
void SetJsonDocumentOf(const Data& data) {
  if (console::JsonOutputEnabled()) {
    console::SetJsonDocument(json::ToJsonDocument(data));
  }
}

}  // namespace cirrun::engines
