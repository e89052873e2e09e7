/*
 * Writes the valuation of a catalogue's stored entries as text, to a file or the printer, or hands
 * it over to the PDF writer. The text report passes over the entries once to collect sort keys,
 * amounts and the grand total, then walks the sorted order group by group and reads each entry
 * again by its number. TextGroups receives that walk and writes headings, blocks and subtotals,
 * with Blocks composing the lines of one entry. The sort has to be finished before the walk
 * begins.
 */
#include "utility/valuation_report.h"

#include "catalogue/console/masks.h"
#include "catalogue/files/host_files.h"
#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "platform/system_printer.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"
#include "utility/photo_folder.h"
#include "utility/valuation_details.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf.h"

namespace utility {
namespace {

using catalogue::EntryField;

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kLabelWidth = 16;  // labels end at column 16, values start at 19
constexpr std::size_t kRuleWidth = 79;
constexpr char kAmountMask[] = "$###,###,###,###.##";

// The glyph is a string because it may take several bytes: "═" has three in UTF-8, so 79 columns
// make 237 bytes before the line end.
std::string Rule(std::string_view glyph) {
  std::string rule;
  for (std::size_t i = 0; i < kRuleWidth; ++i) rule += glyph;
  return rule + kLineEnd;
}

// "    MANUFACTURER:": the label right-aligned so that the colons line up,
// counted in characters (a label may hold non-ASCII glyphs).
std::string LabelPart(std::string_view label) {
  const std::size_t width = platform::Utf8ToCodePoints(label).size();
  // The comparison keeps the unsigned subtraction from wrapping round. "ENTRY #" has 7 characters
  // and gets 9 spaces; a label longer than 16 gets none and pushes its colon to the right.
  std::string part(width < kLabelWidth ? kLabelWidth - width : 0, ' ');
  part += label;
  part += ':';
  return part;
}

// A line of a label and its value; an empty value leaves no space after
// the colon.
void AppendLine(std::string_view label_part, std::string_view value, std::string* out) {
  out->append(label_part);
  if (!value.empty()) {
    out->push_back(' ');
    out->append(value);
  }
  out->append(kLineEnd);
}

std::string Line(std::string_view label, std::string_view value) {
  std::string line;
  AppendLine(LabelPart(label), value, &line);
  return line;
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

// The entries' blocks of lines, each built in one buffer that keeps its
// memory from block to block, the labels' parts made once.
class Blocks {
 public:
  // The labels are stored by the field's enum value, which is how Field and Of look them up again.
  explicit Blocks(const ReportSetup& setup) : serial_numbers_(setup.options.serial_numbers) {
    for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
      labels_[static_cast<std::size_t>(f)] = LabelPart(FieldName(static_cast<EntryField>(f), setup.labels));
    }
  }

  // The entry's block, its rule below it.
  std::string_view Of(const catalogue::CatalogueEntry& entry) {
    // The view returned below points into this buffer, so it holds only until the next call; a
    // caller has to write or copy it first.
    block_.clear();
    AppendLine(number_label_, std::to_string(static_cast<std::uint32_t>(entry.number)), &block_);
    for (const EntryField f : {EntryField::Classification, EntryField::Type, EntryField::Manufacturer,
                               EntryField::ModelNo}) {
      Field(entry, f);
    }
    // Without the option the whole line is missing, label included, rather than shown with a
    // masked value.
    if (serial_numbers_) Field(entry, EntryField::SerialNo);
    for (const EntryField f : {EntryField::CaliberGauge, EntryField::PurchFrom, EntryField::Address,
                               EntryField::PurchDate}) {
      Field(entry, f);
    }
    // The same conversion as in the first pass of WriteTextReport, so the amounts shown in the
    // blocks are the ones that went into the sums.
    const double price = catalogue::NumericValue(entry[EntryField::PurchPrice]);
    const double value = catalogue::NumericValue(entry[EntryField::CurrentValue]);
    Amount(labels_[static_cast<std::size_t>(EntryField::PurchPrice)], price);
    Amount(labels_[static_cast<std::size_t>(EntryField::CurrentValue)], value);
    Amount(gain_label_, value - price);
    Field(entry, EntryField::Misc);
    block_ += rule_;
    return block_;
  }

 private:
  void Field(const catalogue::CatalogueEntry& entry, EntryField f) {
    block_ += labels_[static_cast<std::size_t>(f)];
    const std::size_t colon_end = block_.size();
    block_.push_back(' ');
    AppendDisplayText(entry[f], &block_);
    // The text is appended straight to the buffer, so whether it is empty shows only afterwards.
    // If just the space was added after the colon, it is taken back, which matches what AppendLine
    // does for an empty value.
    if (block_.size() == colon_end + 1) block_.pop_back();
    block_ += kLineEnd;
  }
  void Amount(std::string_view label_part, double amount) {
    AppendLine(label_part, console::NumberMask(kAmountMask, amount), &block_);
  }

  const bool serial_numbers_;
  std::array<std::string, catalogue::kEntryFieldCount> labels_;
  const std::string number_label_ = LabelPart("ENTRY #"), gain_label_ = LabelPart("GAIN OR LOSS");
  const std::string rule_ = Rule("─");
  std::string block_;
};

// Keeps references to the entries, the setup and the output, which must all outlive it. The
// group's name is looked up once, since it is the same for every heading and subtotal.
class TextGroups final : public GroupVisitor {
 public:
  TextGroups(ReportEntries& entries, const ReportSetup& setup, ReportOutput& out)
      : entries_(entries), setup_(setup), out_(out), group_name_(GroupName(setup)), blocks_(setup) {}

  void Begin(std::string_view key, const EntryOrder::Entry&) override {
    out_.Write(std::string(kLineEnd) + group_name_ + ": " + GroupKeyText(key) + kLineEnd + Rule("═"));
  }
  // The sorted record supplies the number and the full entry is fetched by it. The block is
  // written at once, before the next one overwrites the buffer.
  void Item(const EntryOrder::Entry& e) override { out_.Write(blocks_.Of(entries_.Entry(e.number()))); }
  void End(std::string_view key, const ValuationTotals& totals) override {
    out_.Write("SUBTOTAL, " + group_name_ + ": " + GroupKeyText(key) + kLineEnd +
               TotalLines(totals, setup_.labels));
  }

 private:
  ReportEntries& entries_;
  const ReportSetup& setup_;
  ReportOutput& out_;
  const std::string group_name_;
  Blocks blocks_;
};

}  // namespace

EntryField GroupField(Grouping g) {
  switch (g) {
    case Grouping::kClassification: return EntryField::Classification;
    case Grouping::kType: return EntryField::Type;
    case Grouping::kManufacturer: return EntryField::Manufacturer;
  }
  // Reached only by a value outside the enumeration, which is then grouped by classification.
  return EntryField::Classification;
}

std::string GroupName(const ReportSetup& setup) {
  return FieldName(GroupField(setup.options.grouping), setup.labels);
}

// Entries whose grouping field is empty form a group of their own, and this gives it a visible
// name.
std::string GroupKeyText(std::string_view key) {
  return key.empty() ? "(NONE)" : platform::Cp437ToUtf8(key);
}

// The mask pads an amount to a fixed width for columns; here every space is dropped, so the amount
// can stand within a sentence or a cell.
std::string AmountText(double amount) {
  const std::string masked = console::NumberMask(kAmountMask, amount);
  std::string shown;
  for (char c : masked) {
    if (c != ' ') shown += c;
  }
  return shown;
}

ValuationTotals WriteTextReport(ReportEntries& entries, const ReportSetup& setup, ReportOutput& out) {
  EntryOrder order(*setup.names, setup.sort_file_host, setup.run_entries);
  ValuationTotals totals;
  const EntryField group = GroupField(setup.options.grouping);
  entries.ForEachStored([&](const catalogue::CatalogueEntry& e) {
    const double price = catalogue::NumericValue(e[EntryField::PurchPrice]);
    const double value = catalogue::NumericValue(e[EntryField::CurrentValue]);
    order.Add(ShownText(e[group]), static_cast<std::uint32_t>(e.number), price, value);
    // The grand total is summed here, independently of the subtotals that the walk passes to End.
    totals.Add(price, value);
  });
  // Nothing has been written to the output up to this point, so an exception during the first pass
  // leaves it without a partial report.
  order.Finish();

  out.Write(std::string("VALUATION REPORT FOR INSURANCE") + kLineEnd + Rule("═") +
            Line("CATALOG", platform::Cp437ToUtf8(setup.catalogue_name)) + Line("DATE", DateText(setup.date)) +
            Line("SUBTOTALS PER", GroupName(setup)) +
            Line("SERIAL NUMBERS", setup.options.serial_numbers ? "INCLUDED" : "LEFT OUT"));
  TextGroups groups(entries, setup, out);
  WalkGroups(order, groups);
  out.Write(std::string(kLineEnd) + Rule("═") + "GRAND TOTAL" + kLineEnd + TotalLines(totals, setup.labels));
  return totals;
}

// A path with the PDF option gives a PDF, a path without it a text file. With no path the text
// goes to the printer, even if the PDF option is set.
ReportResult WriteValuationReport(Session& s, ValuationOptions options,
                                  const std::optional<std::string>& host_path) {
  const platform::DosNames& names = s.files.dos_names();
  ReportSetup setup;
  setup.names = &names;
  setup.sort_file_host = catalogue::HostPath(names, ReportSortFileName(s.files.names.catalogue));
  setup.labels = s.loaded.labels;
  setup.options = options;
  setup.catalogue_name = s.files.names.catalogue;
  // Read once, so the text heading or the PDF's date and its document information all refer to the
  // same moment.
  setup.date = s.now();
  setup.level = s.loaded.level_code;
  CatalogueEntries entries(s);
  ReportResult result;
  if (host_path && options.pdf) {
    const InsuranceDetails details = ReadInsuranceDetails(
        names, catalogue::HostPath(names, InsuranceDetailsName(s.files.names.catalogue)), options);
    setup.declaration = details.declaration;
    PhotoFolder photos;
    // Pictures appear only in the schedule, so the folder is listed only if both are wanted;
    // otherwise the list stays empty.
    if (options.schedule && options.photos) {
      setup.photo_folder_host = catalogue::HostPath(names, PhotoFolderName(s.files.names.catalogue));
      photos = ListPhotoFolder(names, setup.photo_folder_host);
    }
    PdfConventions conventions;
    // The paper chosen in the options wins. The environment is consulted in either case, because
    // value_or evaluates its argument first.
    conventions.paper = options.paper.value_or(platform::PaperOfEnvironment());
    conventions.money = ReportMoney(platform::MoneyConventionsOfEnvironment(), details.currency);
    conventions.date = platform::LocaleDateOfEnvironment(setup.date.year, setup.date.month, setup.date.day);
    FileOutput out(names, *host_path);
    const PdfReport pdf = WritePdfReport(entries, setup, conventions, photos, out);
    // Reached only if the writer returned normally; an exception passes it by.
    out.Finish();
    return {pdf.totals, pdf.problems};
  }
  if (host_path) {
    FileOutput out(names, *host_path);
    result.totals = WriteTextReport(entries, setup, out);
    out.Finish();
    return result;
  }
  // Made on first need and kept in the session, so later reports use the same printer, and one
  // that is already set is left as it is.
  if (!s.printer) s.printer = platform::SystemPrinter::FromEnvironment(platform::TextCharset::kUtf8);
  PrinterOutput out(*s.printer);
  result.totals = WriteTextReport(entries, setup, out);
  // The last page pushed out by a form feed.
  out.Write("\f\r\n");
  // Comes after the form feed, so that the feed still belongs to the finished output.
  out.Finish();
  return result;
}

}  // namespace utility
