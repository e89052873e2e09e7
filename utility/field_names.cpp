/*
 * Finds the name of an entry field from one table, which gives either a fixed text or the number
 * of a catalogue label. FieldName follows the label, PlainFieldName ignores it, and CsvColumnName
 * combines the two.
 */
#include "utility/field_names.h"

#include "utility/entry_reader.h"

namespace utility {
namespace {

// In the order of catalogue::EntryField: the fixed name, or nullptr and the
// number k of the catalogue's label k (labels[k - 1]).
struct Name {
  const char* fixed;
  int label;
};
// Indexed by the enum's value, so a new field needs its row at the same position. Row 6 holds
// label 2, which leads to labels[1] and to kPlainNames[1], "CALIBER/GAUGE".
constexpr Name kNames[catalogue::kEntryFieldCount] = {
    {"CLASSIFICATION", 0}, {"TYPE", 0},        {"MANUFACTURER", 0}, {"MODEL NO.", 0},
    {nullptr, 1},          {"SERIAL NO.", 0},  {nullptr, 2},        {nullptr, 3},
    {nullptr, 4},          {nullptr, 5},       {nullptr, 6},        {nullptr, 7},
    {nullptr, 8},          {nullptr, 9},       {nullptr, 10},       {"PURCH. FROM", 0},
    {"ADDRESS", 0},        {"PURCH. DATE", 0}, {"PURCH. PRICE", 0}, {"CURRENT VALUE", 0},
    {nullptr, 11},
};

// The plain names of labels 1 to 11.
constexpr const char* kPlainNames[11] = {"NOTE",       "CALIBER/GAUGE", "BARREL LENGTH", "CHOKE",
                                         "STOCK/GRIP", "SIGHT TYPE",    "SIGHT MFGR",    "COMMENT 1",
                                         "COMMENT 2",  "COMMENT 3",     "MISC."};

}  // namespace

std::string PlainFieldName(catalogue::EntryField field) {
  const Name& name = kNames[static_cast<int>(field)];
  // The empty string is how CsvColumnName recognises a fixed name.
  return name.fixed != nullptr ? std::string() : kPlainNames[name.label - 1];
}

std::string CsvColumnName(catalogue::EntryField field, const catalogue::FieldLabels& labels) {
  const std::string plain = PlainFieldName(field);
  if (plain.empty()) return FieldName(field, labels);
  const std::string label = FieldName(field, labels);
  // Both sides have gone through FieldName, so a label that differs from its default only in outer
  // spaces still counts as the default.
  if (label.empty() || label == FieldName(field, catalogue::DefaultFieldLabels())) return plain;
  return label + " (" + plain + ")";
}

std::string FieldName(catalogue::EntryField field, const catalogue::FieldLabels& labels) {
  const Name& name = kNames[static_cast<int>(field)];
  if (name.fixed != nullptr) return name.fixed;
  const std::string& label = labels[static_cast<std::size_t>(name.label - 1)];
  const std::size_t start = label.find_first_not_of(' ');
  // A label that is blank or has no characters must end here, since substr throws when started at
  // npos.
  if (start == std::string::npos) return {};
  return DisplayText(std::string_view(label).substr(start));
}

}  // namespace utility
