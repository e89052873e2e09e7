#include "utility/valuation_report.h"

#include <algorithm>
#include <tuple>

#include "catalogue/console/masks.h"
#include "catalogue/files/numeric_value.h"
#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/system_printer.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"
#include "utility/valuation_pdf.h"

namespace utility {
namespace {

using catalogue::EntryField;

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kLabelWidth = 16;  // labels end at column 16, values start at 19
constexpr std::size_t kRuleWidth = 79;
constexpr char kAmountMask[] = "$###,###,###,###.##";

std::string Rule(std::string_view glyph) {
  std::string rule;
  for (std::size_t i = 0; i < kRuleWidth; ++i) rule += glyph;
  return rule + kLineEnd;
}

// "    MANUFACTURER: COLT": the label right-aligned so that the colons line
// up, counted in characters (a label may hold non-ASCII glyphs). An empty
// value leaves no space after the colon.
std::string Line(std::string_view label, std::string_view value) {
  const std::size_t width = platform::Utf8ToCodePoints(label).size();
  std::string line(width < kLabelWidth ? kLabelWidth - width : 0, ' ');
  line += label;
  line += ':';
  if (!value.empty()) {
    line += ' ';
    line += value;
  }
  return line + kLineEnd;
}

std::string AmountLine(std::string_view label, double amount) {
  return Line(label, console::NumberMask(kAmountMask, amount));
}

std::string TotalLines(const ValuationTotals& t, const catalogue::FieldLabels& labels) {
  return Line("ENTRIES", std::to_string(t.entries)) +
         AmountLine(FieldName(EntryField::PurchPrice, labels), t.purchase_price) +
         AmountLine(FieldName(EntryField::CurrentValue, labels), t.current_value) +
         AmountLine("GAIN OR LOSS", t.gain());
}

EntryField GroupField(Grouping g) {
  switch (g) {
    case Grouping::kClassification: return EntryField::Classification;
    case Grouping::kType: return EntryField::Type;
    case Grouping::kManufacturer: return EntryField::Manufacturer;
  }
  return EntryField::Classification;
}

}  // namespace

std::string GroupKeyText(const std::string& key) {
  return key.empty() ? "(NONE)" : platform::Cp437ToUtf8(key);
}

std::string AmountText(double amount) {
  const std::string masked = console::NumberMask(kAmountMask, amount);
  std::string shown;
  for (char c : masked) {
    if (c != ' ') shown += c;
  }
  return shown;
}

void ValuationTotals::Add(double price, double value) {
  ++entries;
  purchase_price += price;
  current_value += value;
}

ValuationReport::ValuationReport(const catalogue::FieldLabels& labels, ValuationOptions options)
    : labels_(labels), options_(options) {}

void ValuationReport::Add(const catalogue::CatalogueEntry& entry) {
  if (entry.status != catalogue::StatusEntry) return;
  ValuationItem b{ShownText(entry[GroupField(options_.grouping)]),
                  static_cast<std::uint32_t>(entry.number),
                  catalogue::NumericValue(entry[EntryField::PurchPrice]),
                  catalogue::NumericValue(entry[EntryField::CurrentValue]),
                  ShownText(entry[EntryField::Classification]),
                  ShownText(entry[EntryField::Type]),
                  ShownText(entry[EntryField::Manufacturer]),
                  ShownText(entry[EntryField::ModelNo]),
                  ShownText(entry[EntryField::SerialNo]),
                  ShownText(entry[EntryField::CaliberGauge]),
                  ShownText(entry[EntryField::PurchDate]),
                  {}};
  const auto field = [&](EntryField f) {
    return Line(FieldName(f, labels_), DisplayText(entry[f]));
  };
  b.text = Line("ENTRY #", std::to_string(b.number)) + field(EntryField::Classification) +
           field(EntryField::Type) + field(EntryField::Manufacturer) + field(EntryField::ModelNo);
  if (options_.serial_numbers) b.text += field(EntryField::SerialNo);
  b.text += field(EntryField::CaliberGauge) + field(EntryField::PurchFrom) +
            field(EntryField::Address) + field(EntryField::PurchDate) +
            AmountLine(FieldName(EntryField::PurchPrice, labels_), b.price) +
            AmountLine(FieldName(EntryField::CurrentValue, labels_), b.value) +
            AmountLine("GAIN OR LOSS", b.value - b.price) + field(EntryField::Misc);
  totals_.Add(b.price, b.value);
  items_.push_back(std::move(b));
}

std::string ValuationReport::GroupName() const {
  return FieldName(GroupField(options_.grouping), labels_);
}

std::vector<ValuationGroup> ValuationReport::Groups() const {
  std::vector<const ValuationItem*> order;
  for (const ValuationItem& b : items_) order.push_back(&b);
  std::sort(order.begin(), order.end(), [](const ValuationItem* a, const ValuationItem* b) {
    return std::tie(a->key, a->number) < std::tie(b->key, b->number);
  });
  std::vector<ValuationGroup> groups;
  for (const ValuationItem* item : order) {
    if (groups.empty() || groups.back().key != item->key) groups.push_back({item->key, {}, {}});
    groups.back().items.push_back(item);
    groups.back().totals.Add(item->price, item->value);
  }
  return groups;
}

std::string ValuationReport::Text(std::string_view catalogue_name, std::string_view date) const {
  const std::string group_name = GroupName();
  std::string text = "VALUATION REPORT FOR INSURANCE";
  text += kLineEnd;
  text += Rule("═");
  text += Line("CATALOG", catalogue_name);
  text += Line("DATE", date);
  text += Line("SUBTOTALS PER", group_name);
  text += Line("SERIAL NUMBERS", options_.serial_numbers ? "INCLUDED" : "LEFT OUT");

  for (const ValuationGroup& group : Groups()) {
    text += kLineEnd;
    text += group_name + ": " + GroupKeyText(group.key) + kLineEnd;
    text += Rule("═");
    for (const ValuationItem* item : group.items) {
      text += item->text;
      text += Rule("─");
    }
    text += "SUBTOTAL, " + group_name + ": " + GroupKeyText(group.key) + kLineEnd;
    text += TotalLines(group.totals, labels_);
  }
  text += kLineEnd;
  text += Rule("═");
  text += "GRAND TOTAL";
  text += kLineEnd;
  text += TotalLines(totals_, labels_);
  return text;
}

ValuationTotals WriteValuationReport(Session& s, ValuationOptions options,
                                     const std::optional<std::string>& host_path) {
  ValuationReport report(s.loaded.labels, options);
  ForEachEntry(s, [&](const catalogue::CatalogueEntry& entry) { report.Add(entry); });
  if (host_path && options.pdf) {
    const std::vector<std::uint8_t> pdf =
        ValuationPdf(report, s.files.names.catalogue, DateText(s.now()),
                     options.paper.value_or(platform::PaperOfEnvironment()));
    if (pdf.empty()) throw platform::DosError(platform::kErrDeviceIo);
    catalogue::WriteNewFile(s.files.dos_names(), *host_path, pdf);
    return report.totals();
  }
  const std::string text = report.Text(s.files.names.catalogue, DateText(s.now()));
  if (host_path) {
    catalogue::WriteNewFile(s.files.dos_names(), *host_path, std::vector<std::uint8_t>(text.begin(), text.end()));
  } else {
    if (!s.printer) s.printer = platform::SystemPrinter::FromEnvironment(platform::TextCharset::kUtf8);
    // One job, the last page pushed out by a form feed.
    s.printer->Send(text + "\f\r\n");
    s.printer->EndJob();
  }
  return report.totals();
}

}  // namespace utility
