#include "utility/valuation_report.h"

#include <algorithm>
#include <tuple>

#include "catalogue/console/masks.h"
#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"
#include "utility/host_files.h"
#include "platform/system_printer.h"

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

std::string KeyText(const std::string& key) {
  return key.empty() ? "(NONE)" : platform::Cp437ToUtf8(key);
}

}  // namespace

void ValuationTotals::Add(double price, double value) {
  ++entries;
  purchase_price += price;
  current_value += value;
}

ValuationReport::ValuationReport(const catalogue::FieldLabels& labels, ValuationOptions options)
    : labels_(labels), options_(options) {}

void ValuationReport::Add(const catalogue::CatalogueEntry& entry) {
  if (entry.status != catalogue::StatusEntry) return;
  Block b{ShownText(entry[GroupField(options_.grouping)]), static_cast<std::uint32_t>(entry.number),
          catalogue::NumericValue(entry[EntryField::PurchPrice]),
          catalogue::NumericValue(entry[EntryField::CurrentValue]), {}};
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
  blocks_.push_back(std::move(b));
}

std::string ValuationReport::Text(std::string_view catalogue_name, std::string_view date) const {
  const std::string group_name = FieldName(GroupField(options_.grouping), labels_);
  std::string text = "VALUATION REPORT FOR INSURANCE";
  text += kLineEnd;
  text += Rule("═");
  text += Line("CATALOG", catalogue_name);
  text += Line("DATE", date);
  text += Line("SUBTOTALS PER", group_name);
  text += Line("SERIAL NUMBERS", options_.serial_numbers ? "INCLUDED" : "LEFT OUT");

  std::vector<const Block*> order;
  for (const Block& b : blocks_) order.push_back(&b);
  std::sort(order.begin(), order.end(), [](const Block* a, const Block* b) {
    return std::tie(a->key, a->number) < std::tie(b->key, b->number);
  });
  for (std::size_t first = 0; first < order.size();) {
    const std::string& key = order[first]->key;
    text += kLineEnd;
    text += group_name + ": " + KeyText(key) + kLineEnd;
    text += Rule("═");
    ValuationTotals group;
    std::size_t next = first;
    for (; next < order.size() && order[next]->key == key; ++next) {
      text += order[next]->text;
      text += Rule("─");
      group.Add(order[next]->price, order[next]->value);
    }
    text += "SUBTOTAL, " + group_name + ": " + KeyText(key) + kLineEnd;
    text += TotalLines(group, labels_);
    first = next;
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
  const std::string text = report.Text(s.files.names.catalogue, DateText(s.now()));
  if (host_path) {
    WriteNewFile(s.files.dos_names(), *host_path, std::vector<std::uint8_t>(text.begin(), text.end()));
  } else {
    if (!s.printer) s.printer = platform::SystemPrinter::FromEnvironment();
    // One job, the last page pushed out by a form feed.
    s.printer->Send(text + "\f\r\n");
    s.printer->EndJob();
  }
  return report.totals();
}

}  // namespace utility
