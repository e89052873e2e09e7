#include "utility/csv_export.h"

#include "catalogue/files/encodings.h"
#include "utility/entry_reader.h"

namespace utility {
namespace {

// The form's order of the fields, with the fixed names of the fields that
// carry no user label (0: label k - 1 of the catalogue).
struct Column {
  catalogue::EntryField field;
  const char* name;
  int label;
};
constexpr Column kColumns[] = {
    {catalogue::EntryField::Classification, "CLASSIFICATION", 0},
    {catalogue::EntryField::Type, "TYPE", 0},
    {catalogue::EntryField::Manufacturer, "MANUFACTURER", 0},
    {catalogue::EntryField::ModelNo, "MODEL NO.", 0},
    {catalogue::EntryField::Note, nullptr, 1},
    {catalogue::EntryField::SerialNo, "SERIAL NO.", 0},
    {catalogue::EntryField::CaliberGauge, nullptr, 2},
    {catalogue::EntryField::BarrelLength, nullptr, 3},
    {catalogue::EntryField::Choke, nullptr, 4},
    {catalogue::EntryField::StockGrip, nullptr, 5},
    {catalogue::EntryField::SightType, nullptr, 6},
    {catalogue::EntryField::SightMfgr, nullptr, 7},
    {catalogue::EntryField::Comment1, nullptr, 8},
    {catalogue::EntryField::Comment2, nullptr, 9},
    {catalogue::EntryField::Comment3, nullptr, 10},
    {catalogue::EntryField::PurchFrom, "PURCH. FROM", 0},
    {catalogue::EntryField::Address, "ADDRESS", 0},
    {catalogue::EntryField::PurchDate, "PURCH. DATE", 0},
    {catalogue::EntryField::PurchPrice, "PURCH. PRICE", 0},
    {catalogue::EntryField::CurrentValue, "CURRENT VALUE", 0},
    {catalogue::EntryField::Misc, nullptr, 11},
};

std::string Trimmed(std::string_view label) {
  std::size_t start = label.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return DisplayText(label.substr(start));
}

}  // namespace

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string StatusWord(int status) {
  if (catalogue::IsDeletedStatus(status)) return "deleted";
  if (status == catalogue::StatusEntry) return "entry";
  return "status " + std::to_string(status);
}

std::string CsvHeader(const catalogue::FieldLabels& labels) {
  std::string line = "NUMBER,STATUS";
  for (const Column& c : kColumns) {
    line += ',';
    line += CsvField(c.label == 0 ? std::string(c.name)
                                  : Trimmed(labels[static_cast<std::size_t>(c.label - 1)]));
  }
  return line + "\r\n";
}

std::string CsvRow(const catalogue::CatalogueEntry& entry) {
  std::string line = std::to_string(static_cast<std::uint32_t>(entry.number)) + "," +
                     StatusWord(entry.status);
  for (const Column& c : kColumns) {
    line += ',';
    line += CsvField(DisplayText(entry[c.field]));
  }
  return line + "\r\n";
}

}  // namespace utility
