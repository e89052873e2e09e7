/*
 * Lays out and draws the insurance valuation as a landscape PDF, running the same page-flow code
 * twice: once to count pages and gather totals and chart bars, once to draw. Layout measures the
 * entries, sorts them into an EntryOrder and walks the groups with drawing off; its Plan gives
 * Draw what the first page needs before the table has been walked. Pages holds the vertical
 * position, and the parts ask it for room, draw there and then move it down. A change to a height
 * or a page break must therefore hold in both passes, or the page count in the footers goes wrong.
 */
#include "utility/valuation_pdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "utility/entry_reader.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf_text.h"
#include "utility/valuation_schedule.h"
#include "utility/valuation_table.h"

namespace utility {
namespace {

using catalogue::EntryField;
using platform::PdfCanvas;
using Align = PdfCanvas::Align;

// The page, in points, landscape.
constexpr double kMargin = 36;
constexpr double kSmall = 7.5;      // running heads, footers
constexpr double kTitleSize = 16;
constexpr double kHeadingSize = 11;
constexpr double kBodySize = 9;     // the declaration
constexpr double kTop = kMargin + 18;  // where a later page's body starts, under its running head
constexpr double kGroupGap = 6;     // under a subtotal
constexpr double kBarPitch = 14;
constexpr double kBarHeight = 10;
constexpr double kChartTop = 48;    // below the top margin on the first page
// 16 points for the chart's heading, then one pitch for each possible bar. The full height is
// reserved however few bars there are, so the table's start does not depend on them.
constexpr double kChartHeight = 16 + kChartBars * kBarPitch;
constexpr double kChartLabelWidth = 150;
constexpr double kChartAmountRoom = 100;
constexpr double kDeclarationLine = 15;

constexpr platform::Rgb kBarColour{0.27, 0.45, 0.70};
constexpr platform::Rgb kOtherColour{0.6, 0.6, 0.6};
constexpr platform::Rgb kRuleColour{0.5, 0.5, 0.5};

constexpr char kDeclarationText[] =
    "I declare that the items in this report are my property and that what it says of them is true and "
    "complete to the best of my knowledge.";

std::string Entries(std::uint32_t n) { return std::to_string(n) + (n == 1 ? " ENTRY" : " ENTRIES"); }

// The table's fields from the detail and purchase records, carried in the
// entries' order (EntryOrder::kCarriedBytes) so that drawing the table reads
// only each entry's data file record.
constexpr EntryField kCarried[] = {EntryField::CaliberGauge, EntryField::PurchDate, EntryField::PurchPrice,
                                   EntryField::CurrentValue};

// Each field is cut or padded to its full width, because TableGroups::Item finds it again by
// adding up the widths in kCarried's order. Together the widths must stay within
// EntryOrder::kCarriedBytes, as Add drops what lies beyond.
std::string Carried(const catalogue::CatalogueEntry& e) {
  std::string carried;
  for (EntryField f : kCarried) {
    std::string text = e[f];
    text.resize(static_cast<std::size_t>(catalogue::FieldWidth(f)), ' ');  // as stored
    carried += text;
  }
  return carried;
}

// The groups with the largest current values, as the chart shows them:
// kept as they come, so that the chart needs no list of every group.
class TopGroups {
 public:
  // Keeps at most kChartBars groups and folds the others into rest_. A group dropped here could
  // not have returned: kChartBars others already rank above it, and later ones can only push it
  // further down. groups_ goes on counting the dropped ones, and its value at arrival gives equal
  // amounts a fixed rank.
  void Add(std::string_view key, double value) {
    top_.push_back({GroupKeyText(key), value, groups_++});
    if (top_.size() <= kChartBars) return;
    // The smallest goes, the later of equal ones first.
    const auto smallest = std::min_element(top_.begin(), top_.end(), [](const Group& a, const Group& b) {
      return a.value < b.value || (a.value == b.value && a.order > b.order);
    });
    rest_ += smallest->value;
    top_.erase(smallest);
  }

  std::vector<ChartBar> Bars() const {
    std::vector<Group> order = top_;
    std::stable_sort(order.begin(), order.end(), [](const Group& a, const Group& b) {
      return a.value > b.value || (a.value == b.value && a.order < b.order);
    });
    std::vector<ChartBar> bars;
    // Once a group has been dropped, the last bar goes to OTHER, which also takes in the smallest
    // group still kept. With kChartBars + 2 groups, two are in rest_, kChartBars - 1 get bars of
    // their own, and OTHER sums three.
    const std::size_t shown = groups_ > kChartBars ? kChartBars - 1 : order.size();
    for (std::size_t i = 0; i < shown; ++i) bars.push_back({order[i].label, order[i].value, false});
    if (groups_ > kChartBars) bars.push_back({"OTHER", rest_ + order.back().value, true});
    return bars;
  }

 private:
  struct Group {
    std::string label;
    double value;
    std::size_t order;
  };
  std::vector<Group> top_;
  std::size_t groups_ = 0;
  double rest_ = 0;
};

// What the passes before the drawing learn.
struct Plan {
  ValuationTotals totals;
  std::vector<ChartBar> bars;
  int pages = 0;
};

// The document's pages, laid out and, when `drawing`, drawn: the same code
// in both, so that the pages counted are the pages drawn.
class Pages {
 public:
  enum class Section { kTitle, kTable, kSchedule, kDeclaration };

  Pages(PdfCanvas& canvas, const ReportSetup& setup, const PdfConventions& conventions, const ReportTable& table,
        bool drawing, int pages)
      : canvas_(canvas), setup_(setup), conventions_(conventions), table_(table), drawing_(drawing),
        pages_(pages), group_name_(GroupName(setup)), catalogue_(platform::Cp437ToUtf8(setup.catalogue_name)) {}

  bool drawing() const { return drawing_; }
  int page() const { return page_; }
  double y() const { return y_; }
  double left() const { return kMargin; }
  double width() const { return canvas_.width() - 2 * kMargin; }
  void Down(double h) { y_ += h; }

  // Starts the first page with the title and the chart.
  void Open(const std::vector<ChartBar>& bars, const ValuationTotals& totals) {
    page_ = 1;
    if (drawing_) {
      DrawTitle(totals);
      DrawChart(bars);
    }
    // The position is the same with or without bars: Layout opens with an empty list, as its bars
    // come from the walk that follows.
    y_ = kMargin + kChartTop + kChartHeight + 10;
  }

  // The table begins: its heading under the chart.
  void BeginTable() {
    section_ = Section::kTable;
    TableTop();
  }

  // A new page for a new part of the document.
  void BeginSection(Section s) {
    section_ = s;
    NewPage();
  }

  // Makes room for h points: a new page when they do not fit.
  void Ensure(double h) {
    // With a page height of 612, Bottom() is 576, so at y 560 a 20-point row moves to a new page.
    // Something taller than a whole page is placed at the top and overruns, since another page
    // would give it no more room and only leave a blank one behind.
    if (y_ + h > Bottom() && !AtPageTop()) NewPage();
  }
  bool Fits(double h) const { return y_ + h <= Bottom(); }

  // Called after the group's heading is placed, and undone after its subtotal, so that a page
  // break between the two repeats the heading as continued while a break before the heading does
  // not.
  void OpenGroup(std::string_view key) { group_ = std::string(key); }
  void CloseGroup() { group_.reset(); }

  // Ends the document's last page.
  void Close() {
    if (drawing_) Footer();
  }

  double Bottom() const { return canvas_.height() - kMargin; }

 private:
  bool AtPageTop() const { return y_ <= page_top_; }

  void NewPage() {
    // The footer belongs to the page being left, so it is drawn before the canvas moves on and
    // before page_ is raised.
    if (drawing_) {
      Footer();
      canvas_.NextPage();
      canvas_.Text(kMargin, kMargin + 8,
                   "VALUATION REPORT FOR INSURANCE   " + catalogue_ + "   " + conventions_.date, kSmall);
    }
    ++page_;
    y_ = kTop;
    switch (section_) {
      case Section::kTable: TableTop(); break;
      case Section::kSchedule:
        if (drawing_) canvas_.Text(kMargin, y_ + kHeadingSize, "SCHEDULE OF ITEMS", kHeadingSize, true);
        y_ += kHeadingSize + 8;
        break;
      case Section::kTitle:
      case Section::kDeclaration: break;
    }
    // Remembers where the body starts under the headings, which is how Ensure recognises a page
    // that holds nothing yet.
    page_top_ = y_;
  }

  // The table's heading, and the heading of a group that goes on here.
  void TableTop() {
    const double h = table_.HeadingHeight();
    if (drawing_) {
      // The baseline lies 8 points down at ReportTable::kFontSize and scales with the table's
      // actual font size; at half that size it lies 4 points down.
      table_.DrawHeading(kMargin, y_ + 8 * table_.font_size() / ReportTable::kFontSize);
      canvas_.Line(kMargin, y_ + h, canvas_.width() - kMargin, y_ + h, 0.8);
    }
    y_ += h + 3;
    if (group_) {
      const double row = table_.RowHeight(1);
      if (drawing_) {
        canvas_.Text(kMargin + 3, y_ + 8 * table_.font_size() / ReportTable::kFontSize,
                     group_name_ + ": " + GroupKeyText(*group_) + " (continued)", table_.font_size(), true);
      }
      y_ += row;
    }
    // BeginTable gets here without NewPage, so the first page's body start has to be set here too.
    page_top_ = y_;
  }

  void Footer() {
    // This is 20 points above the page's lower edge and below Bottom(), so content that fits does
    // not reach it. pages_ is 0 while measuring, when no footer is drawn.
    canvas_.Text(canvas_.width() / 2, canvas_.height() - kMargin + 16,
                 "PAGE " + std::to_string(page_) + " OF " + std::to_string(pages_), kSmall, false, Align::kCentre);
  }

  void DrawTitle(const ValuationTotals& totals) {
    canvas_.Text(kMargin, kMargin + kTitleSize, "VALUATION REPORT FOR INSURANCE", kTitleSize, true);
    std::string line = "CATALOG: " + catalogue_ + "     DATE: " + conventions_.date + "     SUBTOTALS PER " +
                       group_name_ + "     SERIAL NUMBERS: " +
                       (setup_.options.serial_numbers ? "INCLUDED" : "MASKED") + "     " + Entries(totals.entries) +
                       ", CURRENT VALUE " + MoneyText(totals.current_value, conventions_.money);
    canvas_.Text(kMargin, kMargin + kTitleSize + 16, line, 9);
  }

  void DrawChart(const std::vector<ChartBar>& bars) {
    const double top = kMargin + kChartTop;
    canvas_.Text(kMargin, top + 8, "CURRENT VALUE PER " + group_name_, 9, true);
    if (bars.empty()) {
      canvas_.Text(kMargin, top + 24, "NO ENTRIES TO CHART.", kSmall);
      return;
    }
    double largest = 0;
    double amounts = 0;
    for (const ChartBar& b : bars) {
      largest = std::max(largest, b.value);
      amounts = std::max(amounts, canvas_.TextWidth(MoneyText(b.value, conventions_.money), kSmall));
    }
    const double bar_left = kMargin + kChartLabelWidth + 6;
    // On a canvas 792 wide, bar_left is 36 + 150 + 6 = 192, and the longest bar gets 792 - 36 -
    // 192 - 100 = 464 points. Amounts wider than 92 points take more than the 100 and shorten all
    // the bars, so that the text beside the longest one stays inside the margin.
    const double room = canvas_.width() - kMargin - bar_left - std::max(kChartAmountRoom, amounts + 8);
    double y = top + 16;
    for (const ChartBar& b : bars) {
      // Half the largest value gives half of the room. When no value is above zero the division is
      // skipped, and a negative value counts as 0; such bars are still drawn one point wide.
      const double length = largest > 0 ? std::max(0.0, b.value) / largest * room : 0;
      // A long name goes on onto lines above its bar's, right-aligned.
      const std::vector<std::string> label = WrapText(canvas_, b.label, kChartLabelWidth, kSmall);
      // The label's last line sits level with the bar's amount and the others stack above it, 7
      // points apart: two lines land at y + 1 and y + 8.
      double at = y + kBarHeight - 2 - static_cast<double>(label.size() - 1) * 7;
      for (const std::string& part : label) {
        canvas_.Text(bar_left - 6, at, part, label.size() > 1 ? kSmall * 0.8 : kSmall, false, Align::kRight);
        at += 7;
      }
      canvas_.FillRect(bar_left, y, std::max(length, 1.0), kBarHeight, b.other ? kOtherColour : kBarColour);
      canvas_.Text(bar_left + length + 4, y + kBarHeight - 2, MoneyText(b.value, conventions_.money), kSmall);
      y += kBarPitch;
    }
  }

  PdfCanvas& canvas_;
  const ReportSetup& setup_;
  const PdfConventions& conventions_;
  const ReportTable& table_;
  const bool drawing_;
  const int pages_;
  const std::string group_name_;
  const std::string catalogue_;
  Section section_ = Section::kTitle;
  int page_ = 1;
  double y_ = 0;
  double page_top_ = 0;
  std::optional<std::string> group_;
};

// The table's groups laid out, and drawn when the pages draw.
class TableGroups final : public GroupVisitor {
 public:
  TableGroups(Pages& pages, ReportTable& table, ReportEntries& entries, PdfCanvas& canvas, const ReportSetup& setup)
      : pages_(pages), table_(table), entries_(entries), canvas_(canvas), group_name_(GroupName(setup)) {}

  void Begin(std::string_view key, const EntryOrder::Entry& first) override {
    // The heading stays with the group's first row.
    pages_.Ensure(table_.RowHeight(1) + table_.RowHeight(first.lines));
    if (pages_.drawing()) {
      canvas_.Text(pages_.left() + 3, Baseline(), group_name_ + ": " + GroupKeyText(key), table_.font_size(), true);
    }
    pages_.Down(table_.RowHeight(1));
    pages_.OpenGroup(key);
  }

  // The row's height comes from the line count stored when the entry was gathered, so the
  // measuring pass need not read the entry's record again.
  void Item(const EntryOrder::Entry& e) override {
    const double h = table_.RowHeight(e.lines);
    pages_.Ensure(h);
    if (pages_.drawing()) {
      // The fields of other records came with the entry in its order.
      row_ = entries_.GeneralFields(e.number());
      std::size_t at = 0;
      for (EntryField f : kCarried) {
        const std::size_t width = static_cast<std::size_t>(catalogue::FieldWidth(f));
        // The reverse of Carried: with widths of 15, 10, 8 and 8 the fields begin at bytes 0, 15,
        // 25 and 33.
        row_[f].assign(e.carried.data() + at, width);
        at += width;
      }
      table_.DrawRow(pages_.left(), Baseline(), table_.Cells(row_));
    }
    pages_.Down(h);
  }

  void End(std::string_view key, const ValuationTotals& totals) override {
    const double h = table_.RowHeight(1);
    pages_.Ensure(h);
    if (pages_.drawing()) {
      canvas_.Line(pages_.left(), pages_.y() + 1, pages_.left() + pages_.width(), pages_.y() + 1, 0.4, kRuleColour);
      table_.DrawSums(pages_.left(), Baseline(), "SUBTOTAL, " + GroupKeyText(key) + ": " + Entries(totals.entries),
                      totals);
    }
    // Only the row itself had to fit; the gap may run past Bottom(), and then the next Ensure
    // turns the page.
    pages_.Down(h + kGroupGap);
    pages_.CloseGroup();
    chart_.Add(key, totals.current_value);
  }

  std::vector<ChartBar> Bars() const { return chart_.Bars(); }

 private:
  double Baseline() const { return pages_.y() + 8 * table_.font_size() / ReportTable::kFontSize; }

  Pages& pages_;
  ReportTable& table_;
  ReportEntries& entries_;
  PdfCanvas& canvas_;
  const std::string group_name_;
  TopGroups chart_;
  catalogue::CatalogueEntry row_;  // the entry being drawn
};

// The grand total, or the line that says there is nothing to total.
void GrandTotal(Pages& pages, const ReportTable& table, PdfCanvas& canvas, const ValuationTotals& totals) {
  const double h = table.RowHeight(1);
  const double baseline = 8 * table.font_size() / ReportTable::kFontSize;
  // An empty catalogue gets this line first, and the grand total still follows under it.
  if (totals.entries == 0) {
    pages.Ensure(h);
    if (pages.drawing()) {
      canvas.Text(pages.left() + 3, pages.y() + baseline, "THE CATALOG HOLDS NO STORED ENTRIES.", table.font_size(),
                  true);
    }
    pages.Down(h);
  }
  // Four points more than a row, for the two rules drawn above the text.
  pages.Ensure(h + 4);
  if (pages.drawing()) {
    const double right = pages.left() + pages.width();
    canvas.Line(pages.left(), pages.y() + 1, right, pages.y() + 1, 0.8);
    canvas.Line(pages.left(), pages.y() + 3, right, pages.y() + 3, 0.8);
    table.DrawSums(pages.left(), pages.y() + 4 + baseline, "GRAND TOTAL: " + Entries(totals.entries), totals);
  }
  pages.Down(h + 4);
}

// The declaration's lines: label and what the owner filled in, or "" for a
// line to write on.
std::vector<std::pair<std::string, std::string>> DeclarationLines(const ReportSetup& setup,
                                                                  const PdfConventions& conventions,
                                                                  const ValuationTotals& totals) {
  const Declaration& d = setup.declaration;
  std::vector<std::pair<std::string, std::string>> lines = {
      {"DATE OF THE VALUATION", conventions.date},
      {"BASIS OF THE VALUATION", d.basis},
      {"ITEMS", Entries(totals.entries) + ", CURRENT VALUE " + MoneyText(totals.current_value, conventions.money)},
  };
  // Without owner details two values stay empty, and DrawDeclaration puts rules to write on in
  // their place. Otherwise the first element is the owner's line and the rest are the address,
  // labelled once; a single element gives no address row.
  if (d.owner.empty()) {
    lines.emplace_back("OWNER", "");
    lines.emplace_back("ADDRESS", "");
  } else {
    lines.emplace_back("OWNER", d.owner[0]);
    for (std::size_t i = 1; i < d.owner.size(); ++i) lines.emplace_back(i == 1 ? "ADDRESS" : "", d.owner[i]);
  }
  lines.emplace_back("POLICY NUMBER", d.policy);
  return lines;
}

double DeclarationHeight(PdfCanvas& canvas, double width, const ReportSetup& setup, const PdfConventions& c,
                         const ValuationTotals& totals) {
  const double text_lines = static_cast<double>(WrapText(canvas, kDeclarationText, width, kBodySize).size());
  // Has to add up the same steps as DrawDeclaration. Six rows and two lines of text give 21 + 90 +
  // 6 + 22 + 36 = 175 points down to the signature's baseline, and 15 more below it make 190.
  return kHeadingSize + 10 + static_cast<double>(DeclarationLines(setup, c, totals).size()) * kDeclarationLine +
         6 + text_lines * 11 + 36 + kDeclarationLine;
}

void DrawDeclaration(Pages& pages, PdfCanvas& canvas, const ReportSetup& setup, const PdfConventions& c,
                     const ValuationTotals& totals) {
  const double left = pages.left();
  double y = pages.y();
  canvas.Text(left, y + kHeadingSize, "DECLARATION OF THE OWNER", kHeadingSize, true);
  y += kHeadingSize + 10;
  const double value_left = left + 150;
  for (const auto& [label, value] : DeclarationLines(setup, c, totals)) {
    y += kDeclarationLine;
    if (!label.empty()) canvas.Text(left, y, label + ":", kBodySize, true);
    if (value.empty()) {
      canvas.Line(value_left, y + 2, value_left + 300, y + 2, 0.5, kRuleColour);
    } else {
      canvas.Text(value_left, y, value, kBodySize);
    }
  }
  y += 6;
  for (const std::string& line : WrapText(canvas, kDeclarationText, pages.width(), kBodySize)) {
    y += 11;
    canvas.Text(left, y, line, kBodySize);
  }
  y += 36;
  canvas.Text(left, y, "SIGNATURE:", kBodySize, true);
  canvas.Line(left + 70, y + 2, left + 330, y + 2, 0.5);
  canvas.Text(left + 360, y, "DATE:", kBodySize, true);
  canvas.Line(left + 395, y + 2, left + 545, y + 2, 0.5);
}

std::string IsoDateTime(const CalendarTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// Runs both passes over one canvas. Members are initialised in the order of their declaration, and
// that order matters: canvas_ is built from Landscape(), which reads conventions_, and table_ and
// schedule_ are given canvas_. The constructor's arguments are kept by reference and must outlive
// the writer.
class PdfWriter {
 public:
  PdfWriter(ReportEntries& entries, const ReportSetup& setup, const PdfConventions& conventions,
            const PhotoFolder& photos, ReportOutput& out)
      : entries_(entries),
        setup_(setup),
        conventions_(conventions),
        photos_(photos),
        canvas_(Landscape().width, Landscape().height,
                [&out](const std::uint8_t* bytes, std::size_t n) {
                  out.Write(std::string_view(reinterpret_cast<const char*>(bytes), n));
                }),
        table_(canvas_, setup, conventions.money),
        schedule_(canvas_, setup, conventions.money, canvas_.width() - 2 * kMargin) {}

  PdfReport Write() {
    PdfReport report;
    const Plan plan = Layout(report.totals);
    report.bars = plan.bars;
    report.pages = plan.pages;
    Draw(plan, &report.problems);
    return report;
  }

 private:
  platform::PageSize Landscape() const {
    const platform::PageSize s = platform::SizeOf(conventions_.paper);
    return {s.height, s.width};
  }

  // A catalogue without entries has no schedule to show.
  bool WithSchedule(const ValuationTotals& totals) const { return setup_.options.schedule && totals.entries > 0; }

  // Layout needs just the count, for the entry's height; with photos off it is 0, matching the
  // empty list that Draw passes.
  std::size_t PicturesOf(std::uint32_t entry) {
    if (!setup_.options.photos) return 0;
    return PhotosOf(photos_, entry).size();
  }

  // The passes before drawing: the table measured, the entries put in the
  // table's order with the lines of their rows, the schedule's pages and
  // the table's pages counted.
  Plan Layout(ValuationTotals& totals) {
    // A pass of its own: the table is fitted to the page's width after the entries have been
    // measured, and the next pass takes each row's line count from the fitted table.
    entries_.ForEachStored([&](const catalogue::CatalogueEntry& e) { table_.Measure(e); });
    table_.Size(canvas_.width() - 2 * kMargin);

    order_.emplace(*setup_.names, setup_.sort_file_host, setup_.run_entries);
    // Flows the schedule during the pass that fills order_, which saves another reading of the
    // entries. BeginSection's new page raises page_ from 1 to 2, so page() - 1 is the number of
    // schedule pages.
    Pages schedule(canvas_, setup_, conventions_, table_, false, 0);
    schedule.BeginSection(Pages::Section::kSchedule);
    const EntryField group = GroupField(setup_.options.grouping);
    entries_.ForEachStored([&](const catalogue::CatalogueEntry& e) {
      const double price = catalogue::NumericValue(e[EntryField::PurchPrice]);
      const double value = catalogue::NumericValue(e[EntryField::CurrentValue]);
      // The count is stored in one byte. A row of more than 255 lines is given the height of 255
      // in both passes, so the page count still holds.
      const int lines = std::min(table_.Lines(e), 255);
      order_->Add(ShownText(e[group]), static_cast<std::uint32_t>(e.number), price, value,
                  static_cast<std::uint8_t>(lines), Carried(e));
      totals.Add(price, value);
      if (setup_.options.schedule) {
        const double h = schedule_.Height(e, PicturesOf(static_cast<std::uint32_t>(e.number)));
        schedule.Ensure(h);
        schedule.Down(h);
      }
    });
    // The groups can be walked only once the order is complete, so the table's pages are counted
    // after the pass and not in it.
    order_->Finish();
    Plan plan;
    plan.totals = totals;
    Pages pages(canvas_, setup_, conventions_, table_, false, 0);
    pages.Open({}, totals);
    pages.BeginTable();
    TableGroups groups(pages, table_, entries_, canvas_, setup_);
    WalkGroups(*order_, groups);
    GrandTotal(pages, table_, canvas_, totals);
    plan.bars = groups.Bars();
    plan.pages = pages.page();
    // The declaration follows the schedule, or the table when there is
    // none, on the same page when it fits there.
    const double declaration = DeclarationHeight(canvas_, pages.width(), setup_, conventions_, totals);
    const Pages& last = WithSchedule(totals) ? schedule : pages;
    // A table of 3 pages and a schedule that ends with page() at 5 make 3 + 4 = 7 pages, as the
    // schedule starts on a page of its own.
    if (WithSchedule(totals)) plan.pages += schedule.page() - 1;
    // kDeclarationLine is the gap above a declaration that shares a page. Draw repeats this test
    // at the position it has reached, and both must come out alike for the total to be right.
    if (!last.Fits(declaration + kDeclarationLine)) ++plan.pages;
    return plan;
  }

  void Draw(const Plan& plan, std::vector<std::string>* problems) {
    const ValuationTotals& totals = plan.totals;
    canvas_.SetMetadata({"Valuation report for insurance: " + platform::Cp437ToUtf8(setup_.catalogue_name),
                         setup_.declaration.owner.empty() ? "" : setup_.declaration.owner[0],
                         "Insurance valuation of the collection: " + Entries(totals.entries) + ", current value " +
                             MoneyText(totals.current_value, conventions_.money) + ", " + conventions_.date,
                         "ARMOTHEK UTILITY", IsoDateTime(setup_.date)});
    Pages pages(canvas_, setup_, conventions_, table_, true, plan.pages);
    pages.Open(plan.bars, totals);
    pages.BeginTable();
    TableGroups groups(pages, table_, entries_, canvas_, setup_);
    WalkGroups(*order_, groups);
    GrandTotal(pages, table_, canvas_, totals);
    // The second and last walk is over; until here the order had to outlive Layout, since each
    // pass reads it.
    order_.reset();  // its temporary file goes

    if (WithSchedule(totals)) {
      pages.BeginSection(Pages::Section::kSchedule);
      entries_.ForEachStored([&](const catalogue::CatalogueEntry& e) {
        const std::vector<PhotoFile> pictures =
            setup_.options.photos ? PhotosOf(photos_, static_cast<std::uint32_t>(e.number)) : std::vector<PhotoFile>{};
        // Height gets the number of pictures, as in Layout; a different number here would move the
        // breaks away from the pages counted.
        const double h = schedule_.Height(e, pictures.size());
        pages.Ensure(h);
        schedule_.Draw(pages.left(), pages.y(), e, pictures, problems);
        pages.Down(h);
      });
    }
    const double declaration = DeclarationHeight(canvas_, pages.width(), setup_, conventions_, totals);
    if (!pages.Fits(declaration + kDeclarationLine)) {
      pages.BeginSection(Pages::Section::kDeclaration);
    } else {
      pages.Down(kDeclarationLine);
    }
    DrawDeclaration(pages, canvas_, setup_, conventions_, totals);
    // NewPage gave each earlier page its footer; the last page gets its own here, before the
    // canvas is finished.
    pages.Close();
    canvas_.Finish();
  }

  ReportEntries& entries_;
  const ReportSetup& setup_;
  const PdfConventions& conventions_;
  const PhotoFolder& photos_;
  PdfCanvas canvas_;
  ReportTable table_;
  ReportSchedule schedule_;
  std::optional<EntryOrder> order_;
};

}  // namespace

// Completes the PDF but not `out`: the caller still has to finish that, for instance with
// FileOutput::Finish, which puts the new file in place. An exception part-way passes through to
// the caller, while the problems that drawing the schedule collects come back in the report.
PdfReport WritePdfReport(ReportEntries& entries, const ReportSetup& setup, const PdfConventions& conventions,
                         const PhotoFolder& photos, ReportOutput& out) {
  return PdfWriter(entries, setup, conventions, photos, out).Write();
}

}  // namespace utility
