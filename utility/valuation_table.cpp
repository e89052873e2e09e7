/*
 * Lays out and draws the table of catalogue entries on a PDF canvas, choosing column widths and
 * type size from the data. The constructor fixes the columns; Measure then gathers the widest
 * texts and the sums of the amounts, and Size turns them into widths, left edges and a type size.
 * Lines, RowHeight and the drawing methods read those results, so they are of use only after Size.
 * Widths are measured at kFontSize and multiplied by size_ / kFontSize wherever they meet the
 * final layout, which keeps counted lines and drawn lines in step.
 */
#include "utility/valuation_table.h"

#include <algorithm>
#include <cmath>

#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf_text.h"

namespace utility {
namespace {

using catalogue::EntryField;

// These lengths hold at kFontSize; each use after sizing multiplies them by size_ / kFontSize, so
// padding and line steps shrink with the type.
constexpr double kPad = 3;            // each side of a cell
constexpr double kRow = 11;           // a row of one line, at kFontSize
constexpr double kLine = 9;           // each further line
constexpr double kMinTextWidth = 30;  // a text column at least, besides its heading's widest word
constexpr char kMasked[] = "*****";

}  // namespace

// The canvas, setup and money conventions are kept as references and must outlive the table. The
// order of the add calls is the order of the columns on paper, and Cells returns its texts in that
// same order.
ReportTable::ReportTable(platform::PdfCanvas& canvas, const ReportSetup& setup,
                         const platform::MoneyConventions& money)
    : canvas_(canvas), setup_(setup), money_(money) {
  const catalogue::FieldLabels& l = setup.labels;
  const EntryField grouped = GroupField(setup.options.grouping);
  const auto add = [&](std::string title, Kind kind, EntryField field) {
    columns_.push_back({std::move(title), kind, field, 0, 0, {}});
  };
  // The field given here is only a filler: code that handles columns tests the kind first and
  // takes the number from the entry itself.
  add("NO.", Kind::kNumber, EntryField::Classification);
  for (EntryField f : {EntryField::Classification, EntryField::Type, EntryField::Manufacturer}) {
    if (f != grouped) add(FieldName(f, l), Kind::kText, f);
  }
  add(FieldName(EntryField::ModelNo, l), Kind::kText, EntryField::ModelNo);
  add(FieldName(EntryField::SerialNo, l), Kind::kWhole, EntryField::SerialNo);
  add(FieldName(EntryField::CaliberGauge, l), Kind::kText, EntryField::CaliberGauge);
  add(FieldName(EntryField::PurchDate, l), Kind::kWhole, EntryField::PurchDate);
  add(FieldName(EntryField::PurchPrice, l), Kind::kAmount, EntryField::PurchPrice);
  add(FieldName(EntryField::CurrentValue, l), Kind::kAmount, EntryField::CurrentValue);
  // No entry field holds the gain. Misc merely differs from the two money fields, so the choices
  // in Cells, Size and DrawSums fall through to their last case, value less price.
  add("GAIN OR LOSS", Kind::kAmount, EntryField::Misc);
  // One advance for each byte value lets ShownWidth add up a stored text without converting it to
  // UTF-8 for every entry. Bytes shown as a space are given the space's width.
  for (int b = 0; b < 256; ++b) {
    advance_[static_cast<std::size_t>(b)] =
        canvas.TextWidth(platform::Cp437ToUtf8(std::string(1, ShownAsSpace(static_cast<unsigned char>(b))
                                                                ? ' '
                                                                : static_cast<char>(b))),
                         kFontSize);
  }
}

double ReportTable::ShownWidth(std::string_view stored) const {
  // Blanks at the end add no width, so a field padded as "COLT   " measures the same as "COLT";
  // blanks before or between words still count.
  std::size_t end = stored.size();
  while (end > 0 && (stored[end - 1] == ' ' || ShownAsSpace(static_cast<unsigned char>(stored[end - 1])))) --end;
  double width = 0;
  for (std::size_t i = 0; i < end; ++i) width += advance_[static_cast<unsigned char>(stored[i])];
  return width;
}

// What a text cell shows of the entry, as stored; the serial number may be
// masked.
std::string_view ReportTable::CellText(const Column& c, const catalogue::CatalogueEntry& e) const {
  const std::string& stored = e[c.field];
  // A blank serial number stays blank instead of turning into asterisks. The view returned points
  // into the entry or at the constant, so it must not outlive the entry.
  if (c.field == EntryField::SerialNo && !setup_.options.serial_numbers &&
      stored.find_first_not_of(' ') != std::string::npos && ShownWidth(stored) > 0) {
    return kMasked;
  }
  return stored;
}

std::vector<std::string> ReportTable::Cells(const catalogue::CatalogueEntry& e) const {
  const double price = catalogue::NumericValue(e[EntryField::PurchPrice]);
  const double value = catalogue::NumericValue(e[EntryField::CurrentValue]);
  std::vector<std::string> cells;
  cells.reserve(columns_.size());
  for (const Column& c : columns_) {
    switch (c.kind) {
      case Kind::kNumber: cells.push_back(std::to_string(static_cast<std::uint32_t>(e.number))); break;
      case Kind::kText:
      case Kind::kWhole: {
        std::string text = DisplayText(e[c.field]);
        if (c.field == EntryField::SerialNo && !setup_.options.serial_numbers && !text.empty()) text = kMasked;
        cells.push_back(std::move(text));
        break;
      }
      case Kind::kAmount: {
        const double amount = c.field == EntryField::PurchPrice     ? price
                              : c.field == EntryField::CurrentValue ? value
                                                                    : value - price;
        cells.push_back(MoneyText(amount, money_));
        break;
      }
    }
  }
  return cells;
}

// Call this once for each entry and before Size: a second call for the same entry would add its
// amounts to the sums again and widen the amount columns.
void ReportTable::Measure(const catalogue::CatalogueEntry& e) {
  // The amounts need no measuring: each is within the bound of the sums.
  for (Column& c : columns_) {
    if (c.kind == Kind::kText || c.kind == Kind::kWhole) c.content = std::max(c.content, ShownWidth(CellText(c, e)));
  }
  largest_number_ = std::max(largest_number_, static_cast<std::uint32_t>(e.number));
  const double price = catalogue::NumericValue(e[EntryField::PurchPrice]);
  const double value = catalogue::NumericValue(e[EntryField::CurrentValue]);
  // Sizes are added without their signs because a subtotal can exceed the final total. Prices of
  // 100 and -40 come to 60, yet a group holding only the first shows 100; the bound of 140 covers
  // both.
  abs_price_ += std::fabs(price);
  abs_value_ += std::fabs(value);
  abs_gain_ += std::fabs(value - price);
}

void ReportTable::Size(double width) {
  // No sum can be longer than the sum of the amounts' sizes, written as a
  // negative: digits are all as wide as each other.
  for (Column& c : columns_) {
    if (c.kind == Kind::kNumber) c.content = canvas_.TextWidth(std::to_string(largest_number_), kFontSize);
    if (c.kind != Kind::kAmount) continue;
    const double bound = c.field == EntryField::PurchPrice     ? abs_price_
                         : c.field == EntryField::CurrentValue ? abs_value_
                                                               : abs_gain_;
    // Measured in bold because DrawSums writes the sums in bold.
    c.content = std::max(c.content, canvas_.TextWidth(MoneyText(-bound, money_), kFontSize, true));
  }
  // The widths needed by the columns that never wrap, by the text columns unwrapped, and by the
  // text columns at their narrowest. Which of these fit the page decides between the three cases
  // below.
  double fixed = 0, natural = 0, least = 0;
  std::vector<double> minimum(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    const double heading = WidestWord(canvas_, c.title, kFontSize, true);
    if (c.kind == Kind::kText) {
      c.width = std::max(c.content, heading) + 2 * kPad;
      // The minimum keeps the heading's widest word whole. With content 80 and a heading word of
      // 20 it is 30 + 6 = 36; with a heading word of 40 it is 46.
      minimum[i] = std::max(std::min(c.content, kMinTextWidth), heading) + 2 * kPad;
      natural += c.width;
      least += minimum[i];
    } else {
      c.width = std::max(c.content, heading) + 2 * kPad;
      fixed += c.width;
    }
  }
  double scale = 1;
  if (fixed + natural <= width) {
    // Room to spare goes to the text columns, or to all when there are none.
    const double spare = width - fixed - natural;
    const double share_of = natural > 0 ? natural : fixed;
    for (Column& c : columns_) {
      if (natural == 0 || c.kind == Kind::kText) c.width += spare * c.width / share_of;
    }
  } else if (fixed + least <= width) {
    // Each text column gets its minimum plus a share of the room in proportion to what it would
    // still like. With width 500, fixed 300, least 100 and natural 300 the room is 100, so a
    // column with minimum 40 and natural width 140 becomes 40 + 100 * 100 / 200 = 90.
    const double room = width - fixed - least;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      Column& c = columns_[i];
      if (c.kind != Kind::kText) continue;
      c.width = natural > least ? minimum[i] + (c.width - minimum[i]) * room / (natural - least) : minimum[i];
    }
  } else {
    // All columns shrink by one factor, so together they fill the width exactly. A need of 500 on
    // a width of 400 gives 0.8, and type of 7.5 becomes 6.
    scale = width / (fixed + least);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      Column& c = columns_[i];
      c.width = (c.kind == Kind::kText ? minimum[i] : c.width) * scale;
    }
  }
  size_ = kFontSize * std::min(1.0, scale);
  lefts_.clear();
  double x = 0;
  heading_lines_ = 1;
  for (Column& c : columns_) {
    lefts_.push_back(x);
    x += c.width;
    // Titles are wrapped only now, since both the column's width and the type size must be final.
    c.title_lines = WrapText(canvas_, c.title, c.width - 2 * kPad * size_ / kFontSize, size_, true);
    heading_lines_ = std::max(heading_lines_, static_cast<int>(c.title_lines.size()));
  }
}

std::vector<std::string> ReportTable::CellLines(const Column& c, const std::string& text) const {
  if (OnOneLine(c, text)) return {text};
  return WrapText(canvas_, text, c.width - 2 * kPad * size_ / kFontSize, size_);
}

// Measured at kFontSize and scaled, as Lines measures the stored text, so
// that the row drawn takes the lines laid out.
bool ReportTable::OnOneLine(const Column& c, const std::string& text) const {
  // Columns of the other kinds never wrap, as Size made them wide enough for their widest text.
  return c.kind != Kind::kText ||
         canvas_.TextWidth(text, kFontSize) * size_ / kFontSize <= c.width - 2 * kPad * size_ / kFontSize;
}

int ReportTable::Lines(const catalogue::CatalogueEntry& e) const {
  int lines = 1;
  for (const Column& c : columns_) {
    if (c.kind != Kind::kText) continue;
    // Most texts fit: only the others are wrapped to be counted.
    const std::string_view stored = CellText(c, e);
    // This must stay the same test as OnOneLine; if the two disagreed, a row could be drawn with
    // more lines than its height allows.
    if (ShownWidth(stored) * size_ / kFontSize <= c.width - 2 * kPad * size_ / kFontSize) continue;  // as OnOneLine
    lines = std::max(lines, static_cast<int>(CellLines(c, DisplayText(stored)).size()));
  }
  return lines;
}

// Three lines take 11 + 2 * 9 = 29 at full size, and 23.2 when the type is 6.
double ReportTable::RowHeight(int lines) const { return (kRow + (lines - 1) * kLine) * size_ / kFontSize; }

double ReportTable::HeadingHeight() const { return RowHeight(heading_lines_); }

void ReportTable::DrawCell(double left, double y, const Column& c, const std::string& text, bool bold) const {
  // The index comes from the column's address, so c must be an element of columns_ itself; a copy
  // would give a meaningless index into lefts_.
  const std::size_t i = static_cast<std::size_t>(&c - columns_.data());
  const double pad = kPad * size_ / kFontSize;
  const double line = kLine * size_ / kFontSize;
  const bool right = c.kind == Kind::kNumber || c.kind == Kind::kAmount;
  const auto draw = [&](const std::string& part, double at) {
    if (right) {
      canvas_.Text(left + lefts_[i] + c.width - pad, at, part, size_, bold, platform::PdfCanvas::Align::kRight);
    } else {
      canvas_.Text(left + lefts_[i] + pad, at, part, size_, bold);
    }
  };
  if (OnOneLine(c, text)) {
    draw(text, y);
    return;
  }
  double at = y;
  for (const std::string& part : CellLines(c, text)) {
    draw(part, at);
    at += line;
  }
}

// In a heading of three lines, a title of one line starts two line steps below y, which is 18 at
// full size.
void ReportTable::DrawHeading(double left, double y) const {
  const double line = kLine * size_ / kFontSize;
  const double pad = kPad * size_ / kFontSize;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    // Titles stand on the heading's last line, so that they line up over
    // their columns.
    double at = y + (heading_lines_ - static_cast<int>(c.title_lines.size())) * line;
    for (const std::string& part : c.title_lines) {
      if (c.kind == Kind::kNumber || c.kind == Kind::kAmount) {
        canvas_.Text(left + lefts_[i] + c.width - pad, at, part, size_, true, platform::PdfCanvas::Align::kRight);
      } else {
        canvas_.Text(left + lefts_[i] + pad, at, part, size_, true);
      }
      at += line;
    }
  }
}

// The cells must come from Cells or match its order and count, as they are indexed by column
// without a check.
void ReportTable::DrawRow(double left, double y, const std::vector<std::string>& cells) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) DrawCell(left, y, columns_[i], cells[i], false);
}

// The label is neither measured nor wrapped: it runs from the table's left edge across the
// columns, so its length is up to the caller.
void ReportTable::DrawSums(double left, double y, const std::string& label, const ValuationTotals& t) const {
  canvas_.Text(left + kPad * size_ / kFontSize, y, label, size_, true);
  for (const Column& c : columns_) {
    if (c.kind != Kind::kAmount) continue;
    const double amount = c.field == EntryField::PurchPrice     ? t.purchase_price
                          : c.field == EntryField::CurrentValue ? t.current_value
                                                                : t.gain();
    DrawCell(left, y, c, MoneyText(amount, money_), true);
  }
}

}  // namespace utility
