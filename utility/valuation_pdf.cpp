/*
 * Turns a valuation report into the bytes of a landscape PDF. The report's groups are first
 * flattened into a list of table rows of equal height, which makes page breaking plain arithmetic
 * on row counts. The number of pages is worked out from that list before anything is drawn,
 * because each footer names the total, and the drawing loop then fills its pages by the same
 * capacity function. One renderer holds the canvas, the groups and the column positions for one
 * document. The chart's bars are computed apart from the drawing, from the same groups.
 */
#include "utility/valuation_pdf.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"
#include "utility/field_names.h"

namespace utility {
namespace {

using catalogue::EntryField;
using platform::PdfCanvas;
using Align = PdfCanvas::Align;

// The page, in points, landscape.
constexpr double kMargin = 36;
constexpr double kRow = 11;         // one table row
constexpr double kFontSize = 7.5;   // the table's texts
constexpr double kTitleSize = 16;
constexpr double kHeadingTop = 30;  // the table's heading under the top margin on later pages
constexpr double kBarPitch = 14;
constexpr double kBarHeight = 10;
constexpr double kChartTop = 48;    // below the top margin on the first page
// With 8 bars this is 16 + 8 * 14 = 128 points. The space is kept even when fewer bars are drawn,
// so the table starts at the same height in every report and pages can be counted without looking
// at the chart.
constexpr double kChartHeight = 16 + kChartBars * kBarPitch;
constexpr double kChartLabelWidth = 150;
constexpr double kChartAmountRoom = 90;

constexpr platform::Rgb kBarColour{0.27, 0.45, 0.70};
constexpr platform::Rgb kOtherColour{0.6, 0.6, 0.6};
constexpr platform::Rgb kRuleColour{0.5, 0.5, 0.5};

// The weight is a share of the table's width relative to the other columns, not a size in points.
struct Column {
  std::string title;
  double weight;
  bool right;
};

enum class RowKind { kGroupHeading, kEntry, kSubtotal, kGap, kGrandTotal, kNoEntries };
// DrawRow reads the pointers by kind without checking them: headings, entries and subtotals need
// group, entries also need item, the other kinds leave both null. Group points into the list given
// to TableRows, which must outlive the rows.
struct Row {
  RowKind kind;
  const ValuationGroup* group = nullptr;
  const ValuationItem* item = nullptr;
};

struct Page {
  double width, height;
};

// Width and height change places to lay the sheet on its side.
Page PageOf(platform::Paper paper) {
  const platform::PageSize s = platform::SizeOf(paper);
  return {s.height, s.width};
}

// Where the table's heading stands on the first page and the others.
double FirstHeadingY() { return kMargin + kChartTop + kChartHeight + 14; }
double HeadingY() { return kMargin + kHeadingTop; }

// Counts the rows whose baselines fit above the bottom margin. The 4 points are the gap Draw
// leaves under the heading, so both places must change together. On a page 595 points high a
// heading at 66 leaves floor((595 - 36 - 70) / 11) = 44 rows, one at 226 leaves 29.
int RowsFrom(double heading_y, const Page& page) {
  return static_cast<int>(std::floor((page.height - kMargin - (heading_y + 4)) / kRow));
}

// A group of n entries takes n + 3 rows, so groups of 2 and 1 entries give 5 + 4 + 1 = 10 with the
// grand total. Without groups there are still two rows, so the list is never empty.
std::vector<Row> TableRows(const std::vector<ValuationGroup>& groups) {
  std::vector<Row> rows;
  for (const ValuationGroup& g : groups) {
    rows.push_back({RowKind::kGroupHeading, &g});
    for (const ValuationItem* item : g.items) rows.push_back({RowKind::kEntry, &g, item});
    rows.push_back({RowKind::kSubtotal, &g});
    rows.push_back({RowKind::kGap});
  }
  if (groups.empty()) rows.push_back({RowKind::kNoEntries});
  rows.push_back({RowKind::kGrandTotal});
  return rows;
}

int PageCount(std::size_t rows, const Page& page) {
  const int first = RowsFrom(FirstHeadingY(), page);
  const int later = RowsFrom(HeadingY(), page);
  if (static_cast<int>(rows) <= first) return 1;
  // Rounds the pages after the first up: 100 rows with 29 on page one and 44 on later pages leave
  // 71, and 1 + (71 + 43) / 44 makes 3.
  return 1 + (static_cast<int>(rows) - first + later - 1) / later;
}

std::string Entries(std::uint32_t n) {
  return std::to_string(n) + (n == 1 ? " ENTRY" : " ENTRIES");
}

// The text cut to the width, ended by "…" when it had to be cut.
std::string Fit(PdfCanvas& canvas, std::string text, double width, bool bold) {
  if (canvas.TextWidth(text, kFontSize, bold) <= width) return text;
  // The ellipsis is measured together with the text, so the result fits with it. If not even the
  // ellipsis fits, the loop stops at the empty text and the ellipsis is returned alone.
  while (!text.empty() && canvas.TextWidth(text + "…", kFontSize, bold) > width) {
    text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  }
  return text + "…";
}

// Serves for one call of Draw, which finishes the canvas. It refers to the caller's report and to
// the entries inside it, so the report must stay alive and take no new entries meanwhile.
class Renderer {
 public:
  Renderer(const ValuationReport& report, std::string_view catalogue_name, std::string_view date,
           platform::Paper paper)
      : report_(report),
        groups_(report.Groups()),
        page_(PageOf(paper)),
        canvas_(page_.width, page_.height),
        catalogue_(platform::Cp437ToUtf8(catalogue_name)),
        date_(date) {
    const catalogue::FieldLabels& l = report.labels();
    // DrawRow fills its cells in this same order, and Sums relies on price, value and gain being
    // the last three, so a change here must be carried over to both. The weights add up to 100: on
    // 770 points of table width a weight of 10 becomes 77.
    columns_ = {{"NO.", 3.5, true},
                {FieldName(EntryField::Classification, l), 11, false},
                {FieldName(EntryField::Type, l), 10, false},
                {FieldName(EntryField::Manufacturer, l), 12, false},
                {FieldName(EntryField::ModelNo, l), 8, false},
                {FieldName(EntryField::SerialNo, l), 9, false},
                {FieldName(EntryField::CaliberGauge, l), 8, false},
                {FieldName(EntryField::PurchDate, l), 8.5, false},
                {FieldName(EntryField::PurchPrice, l), 10, true},
                {FieldName(EntryField::CurrentValue, l), 10, true},
                {"GAIN OR LOSS", 10, true}};
    double total = 0;
    for (const Column& c : columns_) total += c.weight;
    double x = kMargin;
    for (const Column& c : columns_) {
      const double w = c.weight / total * (page_.width - 2 * kMargin);
      left_.push_back(x);
      width_.push_back(w);
      x += w;
    }
  }

  std::vector<std::uint8_t> Draw() {
    const std::vector<Row> rows = TableRows(groups_);
    const int pages = PageCount(rows.size(), page_);
    std::size_t next = 0;
    for (int page = 1; page <= pages; ++page) {
      double heading_y = HeadingY();
      if (page == 1) {
        DrawTitle();
        DrawChart();
        heading_y = FirstHeadingY();
      } else {
        // The first page is drawn on without this call; only the later ones have to be opened.
        canvas_.NextPage();
        canvas_.Text(kMargin, kMargin + 8,
                     "VALUATION REPORT FOR INSURANCE   " + catalogue_ + "   " + date_, kFontSize);
      }
      DrawHeading(heading_y);
      const int room = RowsFrom(heading_y, page_);
      // The y of a row is its text's baseline, hence one full row height below the gap.
      double y = heading_y + 4 + kRow;
      // Rows are placed by count alone, so a group's heading may end one page and its entries
      // begin the next. PageCount used the same capacities, so the last page takes the last row.
      for (int r = 0; r < room && next < rows.size(); ++r, ++next, y += kRow) DrawRow(rows[next], y);
      canvas_.Text(page_.width / 2, page_.height - kMargin + 16,
                   "PAGE " + std::to_string(page) + " OF " + std::to_string(pages), kFontSize,
                   false, Align::kCentre);
    }
    return canvas_.Finish();
  }

 private:
  void DrawTitle() {
    canvas_.Text(kMargin, kMargin + kTitleSize, "VALUATION REPORT FOR INSURANCE", kTitleSize, true);
    canvas_.Text(kMargin, kMargin + kTitleSize + 16,
                 "CATALOG: " + catalogue_ + "     DATE: " + date_ + "     SUBTOTALS PER " +
                     report_.GroupName() + "     SERIAL NUMBERS: " +
                     (report_.options().serial_numbers ? "INCLUDED" : "MASKED"),
                 9);
  }

  void DrawChart() {
    const double top = kMargin + kChartTop;
    canvas_.Text(kMargin, top + 8, "CURRENT VALUE PER " + report_.GroupName(), 9, true);
    const std::vector<ChartBar> bars = ChartBars(groups_);
    if (bars.empty()) {
      canvas_.Text(kMargin, top + 24, "NO ENTRIES TO CHART.", kFontSize);
      return;
    }
    double largest = 0;
    // "OTHER" stands last but can be larger than the first bar, so the maximum is taken over the
    // whole list.
    for (const ChartBar& b : bars) largest = std::max(largest, b.value);
    const double bar_left = kMargin + kChartLabelWidth + 6;
    const double room = page_.width - kMargin - bar_left - kChartAmountRoom;
    double y = top + 16;
    for (const ChartBar& b : bars) {
      // On a page 842 points wide the room is 842 - 36 - 192 - 90 = 524, so half the largest value
      // gives 262. A negative value gets length 0, and the division is skipped when no value is
      // above 0.
      const double length = largest > 0 ? std::max(0.0, b.value) / largest * room : 0;
      canvas_.Text(bar_left - 6, y + kBarHeight - 2,
                   Fit(canvas_, b.label, kChartLabelWidth, false), kFontSize, false, Align::kRight);
      // A bar of no length is still drawn one point wide, so that its line in the chart shows a
      // mark.
      canvas_.FillRect(bar_left, y, std::max(length, 1.0), kBarHeight,
                       b.other ? kOtherColour : kBarColour);
      canvas_.Text(bar_left + length + 4, y + kBarHeight - 2, AmountText(b.value), kFontSize);
      y += kBarPitch;
    }
  }

  void DrawHeading(double y) {
    for (std::size_t c = 0; c < columns_.size(); ++c) Cell(c, y, columns_[c].title, true);
    canvas_.Line(kMargin, y + 3, page_.width - kMargin, y + 3, 0.8);
  }

  // The padding is taken off both sides before the text is fitted, which keeps neighbouring
  // columns apart.
  void Cell(std::size_t c, double y, const std::string& text, bool bold) {
    const double pad = 3;
    const std::string shown = Fit(canvas_, text, width_[c] - 2 * pad, bold);
    if (columns_[c].right) {
      canvas_.Text(left_[c] + width_[c] - pad, y, shown, kFontSize, bold, Align::kRight);
    } else {
      canvas_.Text(left_[c] + pad, y, shown, kFontSize, bold);
    }
  }

  void Sums(double y, const ValuationTotals& t) {
    // Counted from the end of the columns, so columns added further left don't move the sums.
    const std::size_t price = columns_.size() - 3;
    Cell(price, y, AmountText(t.purchase_price), true);
    Cell(price + 1, y, AmountText(t.current_value), true);
    Cell(price + 2, y, AmountText(t.gain()), true);
  }

  void DrawRow(const Row& row, double y) {
    const double right = page_.width - kMargin;
    switch (row.kind) {
      case RowKind::kGroupHeading:
        canvas_.Text(kMargin + 3, y, report_.GroupName() + ": " + GroupKeyText(row.group->key),
                     kFontSize, true);
        break;
      case RowKind::kEntry: {
        const ValuationItem& i = *row.item;
        std::string serial = platform::Cp437ToUtf8(i.serial);
        // The stars have a fixed length and so don't tell how long the number is. An entry without
        // a serial number keeps its empty cell.
        if (!report_.options().serial_numbers && !serial.empty()) serial = "*****";
        const std::string cells[] = {std::to_string(i.number),
                                     platform::Cp437ToUtf8(i.classification),
                                     platform::Cp437ToUtf8(i.type),
                                     platform::Cp437ToUtf8(i.manufacturer),
                                     platform::Cp437ToUtf8(i.model),
                                     serial,
                                     platform::Cp437ToUtf8(i.caliber),
                                     platform::Cp437ToUtf8(i.purchase_date),
                                     AmountText(i.price),
                                     AmountText(i.value),
                                     AmountText(i.value - i.price)};
        for (std::size_t c = 0; c < std::size(cells); ++c) Cell(c, y, cells[c], false);
        break;
      }
      case RowKind::kSubtotal:
        // The rule lies 3 points below the previous row's baseline, between the two texts.
        canvas_.Line(kMargin, y - kRow + 3, right, y - kRow + 3, 0.4, kRuleColour);
        canvas_.Text(kMargin + 3, y,
                     "SUBTOTAL, " + GroupKeyText(row.group->key) + ": " +
                         Entries(row.group->totals.entries),
                     kFontSize, true);
        Sums(y, row.group->totals);
        break;
      case RowKind::kGap:
        break;
      case RowKind::kNoEntries:
        canvas_.Text(kMargin + 3, y, "THE CATALOG HOLDS NO STORED ENTRIES.", kFontSize, true);
        break;
      case RowKind::kGrandTotal:
        canvas_.Line(kMargin, y - kRow + 2, right, y - kRow + 2, 0.8);
        canvas_.Line(kMargin, y - kRow + 4, right, y - kRow + 4, 0.8);
        canvas_.Text(kMargin + 3, y, "GRAND TOTAL: " + Entries(report_.totals().entries),
                     kFontSize, true);
        Sums(y, report_.totals());
        break;
    }
  }

  const ValuationReport& report_;
  const std::vector<ValuationGroup> groups_;
  // Must stay declared before the canvas, which is constructed from its width and height.
  const Page page_;
  PdfCanvas canvas_;
  const std::string catalogue_;
  const std::string date_;
  std::vector<Column> columns_;
  std::vector<double> left_, width_;
};

}  // namespace

std::vector<ChartBar> ChartBars(const std::vector<ValuationGroup>& groups) {
  std::vector<const ValuationGroup*> order;
  for (const ValuationGroup& g : groups) order.push_back(&g);
  // Sorting pointers avoids copying the groups, and the stable sort keeps groups of equal value in
  // the report's order.
  std::stable_sort(order.begin(), order.end(), [](const ValuationGroup* a, const ValuationGroup* b) {
    return a->totals.current_value > b->totals.current_value;
  });
  std::vector<ChartBar> bars;
  // One bar is given up for "OTHER" only when the groups don't all fit: 8 groups give 8 bars, 12
  // groups give 7 and a sum of the other 5.
  const std::size_t shown = order.size() > kChartBars ? kChartBars - 1 : order.size();
  for (std::size_t i = 0; i < shown; ++i) {
    bars.push_back({GroupKeyText(order[i]->key), order[i]->totals.current_value, false});
  }
  if (shown < order.size()) {
    double rest = 0;
    for (std::size_t i = shown; i < order.size(); ++i) rest += order[i]->totals.current_value;
    bars.push_back({"OTHER", rest, true});
  }
  return bars;
}

// Goes through the same rows and capacities as Draw, so it agrees with the printed total without
// drawing anything.
int ValuationPdfPages(const ValuationReport& report, platform::Paper paper) {
  return PageCount(TableRows(report.Groups()).size(), PageOf(paper));
}

std::vector<std::uint8_t> ValuationPdf(const ValuationReport& report, std::string_view catalogue_name,
                                       std::string_view date, platform::Paper paper) {
  return Renderer(report, catalogue_name, date, paper).Draw();
}

}  // namespace utility
