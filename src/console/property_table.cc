// Layout of the property table: wrapping, column widths, alignment, borders.
#include "console/property_table.h"

#include <algorithm>

#include "common/ascii.h"
#include "console/display_width.h"
#include "console/output.h"
#include "console/service_text.h"
#include "console/text_wrap.h"
#include "console/unicode.h"

namespace cirrun::console {
namespace {

// A row whose cells have been wrapped into their lines.
struct WrappedRow {
  std::vector<std::string> label;
  std::vector<std::string> value;
};

// The shown form of a header text: underscores as blanks, outer blanks
// trimmed, letters upper-cased.
std::string HeaderTitle(std::string_view text) {
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  std::string_view trimmed = spaced;
  while (!trimmed.empty() && IsAsciiSpace(trimmed.front())) {
    trimmed.remove_prefix(1);
  }
  while (!trimmed.empty() && IsAsciiSpace(trimmed.back())) {
    trimmed.remove_suffix(1);
  }

  std::string title;
  size_t pos = 0;
  while (pos < trimmed.size()) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(trimmed.substr(pos), code_point);
    if (length == 0) {
      title += trimmed[pos];  // not UTF-8: kept as it is
      ++pos;
      continue;
    }
    AppendUtf8(title, ToUpper(code_point));
    pos += length;
  }
  return title;
}

int WidestLine(const std::vector<std::string>& lines, bool east_asian) {
  int widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, DisplayWidth(line, east_asian));
  }
  return widest;
}

// Appends `text` in a field `width` columns wide. Centring puts the smaller
// half of the spare blanks before the text; left alignment puts all of them
// after it. A text at least as wide as the field is written unchanged.
void AppendAligned(std::string& out, std::string_view text, int width,
                   bool centred, bool east_asian) {
  const int spare = std::max(0, width - DisplayWidth(text, east_asian));
  const int before = centred ? spare / 2 : 0;
  out.append(static_cast<size_t>(before), ' ');
  out += text;
  out.append(static_cast<size_t>(spare - before), ' ');
}

}  // namespace

void PropertyTable::SetHeader(std::string label, std::string value) {
  header_ = {std::move(label), std::move(value)};
}

void PropertyTable::AppendRow(std::string label, std::string_view value) {
  rows_.emplace_back(std::move(label), ShownServiceText(value));
}

std::string PropertyTable::Render() const {
  const bool east_asian = EastAsianModeFromEnvironment();
  const WrappedRow header{WrapCell(HeaderTitle(header_.first), east_asian),
                          WrapCell(HeaderTitle(header_.second), east_asian)};
  std::vector<WrappedRow> body;
  body.reserve(rows_.size());
  for (const auto& [label, value] : rows_) {
    body.push_back({WrapCell(label, east_asian), WrapCell(value, east_asian)});
  }

  int label_width = WidestLine(header.label, east_asian);
  int value_width = WidestLine(header.value, east_asian);
  for (const WrappedRow& row : body) {
    label_width = std::max(label_width, WidestLine(row.label, east_asian));
    value_width = std::max(value_width, WidestLine(row.value, east_asian));
  }

  const bool boxed = style_ == TableStyle::kBoxed;
  const std::string_view line_start = boxed ? "| " : "  ";
  const std::string_view line_end = boxed ? " |" : "  ";
  std::string rule;
  if (boxed) {
    rule = "+" + std::string(static_cast<size_t>(label_width) + 2, '-') + "+" +
           std::string(static_cast<size_t>(value_width) + 2, '-') + "+\n";
  } else {
    rule = std::string(static_cast<size_t>(label_width) + 3, '-') + "+" +
           std::string(static_cast<size_t>(value_width) + 3, '-') + "\n";
  }

  std::string out;
  // A row is as many lines high as its taller cell; the other cell shows
  // blank lines below its text.
  const auto append_row = [&](const WrappedRow& row, bool centred) {
    const size_t height = std::max(row.label.size(), row.value.size());
    for (size_t i = 0; i < height; ++i) {
      out += line_start;
      AppendAligned(out, i < row.label.size() ? row.label[i] : "", label_width,
                    centred, east_asian);
      out += " | ";
      AppendAligned(out, i < row.value.size() ? row.value[i] : "", value_width,
                    centred, east_asian);
      out += line_end;
      out += '\n';
    }
  };

  if (boxed) {
    out += rule;
  }
  append_row(header, /*centred=*/true);
  out += rule;
  for (const WrappedRow& row : body) {
    append_row(row, /*centred=*/false);
  }
  if (boxed) {
    out += rule;
  }
  return out;
}

void PropertyTable::Print() const { Write(Render()); }

}  // namespace cirrun::console
