#pragma once
// The entries' table of the PDF report. Its columns are sized from the
// data and the paper: the entry number, the serial number, the purchase
// date and the amounts (totals included) are never split, so their columns
// are as wide as their widest text; the text columns share the rest in
// proportion to what they hold, and a text wider than its column goes on
// onto more lines of its row. The column of the field the report is
// grouped by is left out, since the group's heading names it. When even
// the unsplittable columns do not fit the page, the table's type is made
// smaller until they do: nothing is ever cut.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/entry_records.h"
#include "platform/locale_conventions.h"
#include "platform/pdf_canvas.h"
#include "utility/valuation_report.h"

namespace utility {

class ReportTable {
 public:
  static constexpr double kFontSize = 7.5;  // at most

  ReportTable(platform::PdfCanvas& canvas, const ReportSetup& setup, const platform::MoneyConventions& money);

  // First every stored entry is measured, then the columns are sized to
  // the width; then rows may be laid out and drawn.
  void Measure(const catalogue::CatalogueEntry& e);
  void Size(double width);

  // The entry's texts, one per column.
  std::vector<std::string> Cells(const catalogue::CatalogueEntry& e) const;
  // The lines its row takes.
  int Lines(const catalogue::CatalogueEntry& e) const;

  double font_size() const { return size_; }
  double RowHeight(int lines) const;
  double HeadingHeight() const;
  std::size_t columns() const { return columns_.size(); }

  // Each baseline y is that of the row's first line.
  void DrawHeading(double left, double y) const;
  void DrawRow(double left, double y, const std::vector<std::string>& cells) const;
  // The row's label in the left columns, its sums in the amount columns.
  void DrawSums(double left, double y, const std::string& label, const ValuationTotals& t) const;

 private:
  enum class Kind { kNumber, kText, kWhole, kAmount };
  struct Column {
    std::string title;
    Kind kind;
    catalogue::EntryField field;
    double content = 0;  // the widest text, at kFontSize
    double width = 0;
    std::vector<std::string> title_lines;
  };
  bool OnOneLine(const Column& c, const std::string& text) const;
  // The width of a stored text as the cell shows it, at kFontSize, from the
  // glyphs' advances: as canvas_.TextWidth measures its UTF-8, added in the
  // same order.
  double ShownWidth(std::string_view stored) const;
  std::string_view CellText(const Column& c, const catalogue::CatalogueEntry& e) const;
  std::vector<std::string> CellLines(const Column& c, const std::string& text) const;
  void DrawCell(double left, double y, const Column& c, const std::string& text, bool bold) const;

  platform::PdfCanvas& canvas_;
  const ReportSetup& setup_;
  const platform::MoneyConventions& money_;
  std::vector<Column> columns_;
  std::vector<double> lefts_;
  double size_ = kFontSize;
  int heading_lines_ = 1;
  // The sums of the amounts' sizes, which bound every subtotal.
  double abs_price_ = 0, abs_value_ = 0, abs_gain_ = 0;
  std::uint32_t largest_number_ = 0;
  std::array<double, 256> advance_{};  // of each CP437 byte as shown, at kFontSize
};

}  // namespace utility
