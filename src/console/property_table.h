// The two-column property table ("属性" | "值") in its boxed and borderless
// styles.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cirrun::console {

enum class TableStyle {
  kBoxed,       // outer border; the confirmation after a submit
  kBorderless,  // detail views
};

/// Rows of label and value; long cells wrap at 30 columns of display width.
class PropertyTable {
 public:
  explicit PropertyTable(TableStyle style) : style_(style) {}

  void AppendRow(std::string label, std::string value);
  /// The whole table, every line ended by a line break.
  std::string Render() const;
  /// Writes Render() to standard output.
  void Print() const;

 private:
  TableStyle style_;
  std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace cirrun::console
