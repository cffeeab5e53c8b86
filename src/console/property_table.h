// The two-column property table ("属性" | "值") in its boxed and borderless
// styles.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cirrun::console {

enum class TableStyle {
  kBoxed,       // outer border; the confirmation after a submit
  kBorderless,  // detail views
};

/// A header and rows of label and value. Cells wrap at 30 columns of display
/// width (East Asian mode taken from the environment when rendering); header
/// cells are centred, body cells left-aligned.
class PropertyTable {
 public:
  explicit PropertyTable(TableStyle style) : style_(style) {}

  /// Replaces the header "属性" | "值". Header texts are shown with
  /// underscores as blanks, outer blanks trimmed and letters upper-cased.
  void SetHeader(std::string label, std::string value);
  /// Adds a row; `value` came from the service and is kept as shown
  /// (ShownServiceText), so that its width is that of the shown text.
  void AppendRow(std::string label, std::string_view value);
  /// The whole table, every line ended by a line break.
  std::string Render() const;
  /// Writes Render() to standard output in one piece.
  void Print() const;

 private:
  TableStyle style_;
  std::pair<std::string, std::string> header_{"属性", "值"};
  std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace cirrun::console
