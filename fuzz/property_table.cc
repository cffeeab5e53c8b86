// Fuzz target: the property table, cells separated by NUL bytes (header
// label and value, then row labels and values), in both styles.
#include "console/property_table.h"

#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto cells = cirrun::fuzz::SplitAtNul(cirrun::fuzz::AsText(data, size));
  using cirrun::console::PropertyTable;
  using cirrun::console::TableStyle;
  for (const TableStyle style : {TableStyle::kBoxed, TableStyle::kBorderless}) {
    PropertyTable table(style);
    size_t i = 0;
    if (cells.size() >= 2) {
      table.SetHeader(cells[0], cells[1]);
      i = 2;
    }
    for (; i + 1 < cells.size(); i += 2) {
      table.AppendRow(cells[i], cells[i + 1]);
    }
    static_cast<void>(table.Render());
  }
  return 0;
}
