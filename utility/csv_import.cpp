#include "utility/csv_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "utility/csv_formulas.h"
#include "utility/csv_reader.h"
#include "utility/field_names.h"
#include "utility/valuation_report.h"

namespace utility {
namespace {

using catalogue::EntryField;

// Plain names for each field, in the order of EntryField, already in the
// form Normalized gives.
// A column's name as the messages show it: control characters, which a
// terminal would act on, become "?".
std::string PrintableName(std::string_view utf8) {
  std::string shown;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown.push_back('?');
      i += c1 ? 1 : 0;
    } else {
      shown.push_back(utf8[i]);
    }
  }
  return shown;
}

const std::array<std::vector<std::string_view>, catalogue::kEntryFieldCount> kPlainNames = {{
    {"CLASSIFICATION", "CLASS"},
    {"TYPE"},
    {"MANUFACTURER", "MAKER", "MAKE"},
    {"MODEL", "MODELNO", "MODELNUMBER"},
    {"NOTE", "NOTES"},
    {"SERIAL", "SERIALNO", "SERIALNUMBER"},
    {"CALIBERGAUGE", "CALIBER", "CALIBRE", "GAUGE"},
    {"BARRELLENGTH", "BARREL"},
    {"CHOKE"},
    {"STOCKGRIP", "STOCK", "GRIP"},
    {"SIGHTTYPE", "SIGHT"},
    {"SIGHTMFGR", "SIGHTMANUFACTURER", "SIGHTMAKER"},
    {"COMMENT1", "COMMENT"},
    {"COMMENT2", "COMMENT"},
    {"COMMENT3", "COMMENT"},
    {"PURCHFROM", "PURCHASEDFROM", "PURCHASEFROM", "SELLER"},
    {"ADDRESS"},
    {"PURCHDATE", "PURCHASEDATE"},
    {"PURCHPRICE", "PURCHASEPRICE", "PRICE"},
    {"CURRENTVALUE", "VALUE"},
    {"MISC"},
}};

constexpr std::string_view kNumberColumn = "NUMBER";
constexpr std::string_view kStatusColumn = "STATUS";

// A header as it is compared: letters and digits only, upper case.
std::string Normalized(std::string_view header) {
  std::string name;
  for (char c : header) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name.push_back(c);
  }
  return name;
}

// What a column holds.
struct Column {
  enum Kind { kIgnored, kNumber, kStatus, kField } kind = kIgnored;
  EntryField field = EntryField::Classification;
  std::string header;  // as written, for the messages
};

class Planner {
 public:
  Planner(const catalogue::FieldLabels& labels, const ImportOptions& options)
      : options_(options) {
    for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
      catalogue_names_[static_cast<std::size_t>(f)] =
          Normalized(FieldName(static_cast<EntryField>(f), labels));
    }
  }

  ImportPlan Plan(std::string_view bytes, const ImportProgress& progress) {
    const CsvTable table = ReadCsv(bytes);
    if (!table.records.empty()) MatchColumns(table.records.front());
    if (!table.error.empty()) {
      Problem(table.error_line, HeaderOf(table.error_field), table.error);
    } else if (table.records.empty()) {
      Problem(1, "", "the file is empty");
    } else if (table.records.size() == 1) {
      Problem(1, "", "the file holds a header and no rows");
    }
    if (!plan_.problems.empty()) return std::move(plan_);
    if (!matched_any_) Problem(1, "", "no column is named like a field of the entries");
    for (std::size_t r = 1; r < table.records.size(); ++r) {
      if (progress && r % kImportProgressStep == 0 && !progress(static_cast<std::uint32_t>(r))) {
        plan_.cancelled = true;
        return std::move(plan_);
      }
      TakeRow(table.records[r]);
    }
    if (plan_.entries.empty() && plan_.problems.empty()) {
      Problem(1, "", "the file holds a header and no rows");
    }
    return std::move(plan_);
  }

 private:
  void Problem(int line, std::string column, std::string reason) {
    plan_.problems.push_back({line, std::move(column), std::move(reason)});
  }

  std::string HeaderOf(int field_no) const {
    if (field_no >= 1 && static_cast<std::size_t>(field_no) <= columns_.size()) {
      return columns_[static_cast<std::size_t>(field_no - 1)].header;
    }
    return std::to_string(field_no);  // a field past the header's last
  }

  // The first field of this name not yet taken, by the catalogue's names
  // first and the plain names after them. A column without a name matches
  // no field.
  std::optional<EntryField> FieldNamed(const std::string& name, bool* duplicate) {
    if (name.empty()) return std::nullopt;  // nor a label of spaces only
    bool named = false;
    for (int pass = 0; pass < 2; ++pass) {
      for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        bool match = pass == 0 ? catalogue_names_[i] == name : false;
        if (pass == 1) {
          for (std::string_view plain : kPlainNames[i]) match = match || plain == name;
        }
        if (!match) continue;
        named = true;
        if (!taken_[i]) {
          taken_[i] = true;
          return static_cast<EntryField>(f);
        }
      }
      if (named) break;
    }
    *duplicate = named;
    return std::nullopt;
  }

  void MatchColumns(const CsvRecord& header) {
    bool number = false, status = false;
    for (const std::string& header_text : header.fields) {
      const std::string text = PrintableName(header_text);
      Column column;
      column.header = text;
      const std::string name = Normalized(header_text);
      bool duplicate = false;
      if (name == kNumberColumn || name == kStatusColumn) {
        bool& seen = name == kNumberColumn ? number : status;
        duplicate = seen;
        seen = true;
        column.kind = name == kNumberColumn ? Column::kNumber : Column::kStatus;
      } else if (const std::optional<EntryField> field = FieldNamed(name, &duplicate)) {
        column.kind = Column::kField;
        column.field = *field;
        matched_any_ = true;
      }
      if (duplicate) {
        Problem(header.line, text, "a second column of this name");
        column.kind = Column::kIgnored;
      } else if (column.kind == Column::kIgnored) {
        plan_.unknown_columns.push_back(text.empty() ? "(no name)" : text);
      }
      columns_.push_back(std::move(column));
    }
  }

  void TakeRow(const CsvRecord& row) {
    if (std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& field) {
          return field.find_first_not_of(' ') == std::string::npos;
        })) {
      ++plan_.blank_rows;
      return;
    }
    if (row.fields.size() != columns_.size()) {
      Problem(row.line, "",
              std::to_string(row.fields.size()) + (row.fields.size() == 1 ? " field" : " fields") +
                  " where the header has " +
                  std::to_string(columns_.size()));
      return;
    }
    catalogue::CatalogueEntry entry;
    entry.status = catalogue::StatusEntry;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const Column& column = columns_[c];
      const std::string& value = row.fields[c];
      if (column.kind == Column::kNumber) TakeNumber(row.line, column, value);
      if (column.kind == Column::kStatus) TakeStatus(row.line, column, value, &entry);
      if (column.kind == Column::kField) TakeText(row.line, column, value, &entry);
    }
    plan_.entries.push_back(std::move(entry));
  }

  void TakeNumber(int line, const Column& column, const std::string& value) {
    if (value.find_first_not_of("0123456789") != std::string::npos) {
      Problem(line, column.header, "not an entry number");
    }
  }

  void TakeStatus(int line, const Column& column, const std::string& value,
                  catalogue::CatalogueEntry* entry) {
    std::string word;
    for (char ch : value) {
      if (ch != ' ') word.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    if (word.empty() || word == "entry") return;
    if (word == "deleted") {
      entry->status = catalogue::StatusDeleted;
      return;
    }
    const std::string digits = word.starts_with("status") ? word.substr(6) : std::string();
    if (!digits.empty() && digits.size() <= 5 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 32767) {
        entry->status = static_cast<std::int16_t>(n);
        return;
      }
    }
    Problem(line, column.header, "not a status (entry, deleted or status N)");
  }

  void TakeText(int line, const Column& column, const std::string& value,
                catalogue::CatalogueEntry* entry) {
    bool unguarded = false;
    const std::string cell = UnguardedCell(value, &unguarded);
    if (unguarded) ++plan_.unguarded_cells;
    std::string text;
    if (!ToCp437(line, column, cell, &text)) return;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const auto width = static_cast<std::size_t>(catalogue::FieldWidth(column.field));
    if (text.size() > width) {
      const std::string reason = std::to_string(text.size()) + " characters, the field holds " +
                                 std::to_string(width);
      if (!options_.cut_long_texts) {
        Problem(line, column.header, reason);
        ++plan_.long_texts;
        return;
      }
      plan_.cut_texts.push_back({line, column.header, reason + ": cut"});
      text.resize(width);
    }
    if (!text.empty()) {
      const int f = static_cast<int>(column.field);
      if (f >= static_cast<int>(EntryField::PurchFrom)) {
        plan_.has_acquisition_fields = true;
      } else if (f >= static_cast<int>(EntryField::CaliberGauge)) {
        plan_.has_detail_fields = true;
      }
    }
    if (column.field == EntryField::PurchPrice || column.field == EntryField::CurrentValue) {
      WarnOfPartAmount(line, column, text);
    }
    (*entry)[column.field] = std::move(text);
  }

  // A price that looks meant as a number but is read only in part, or not
  // at all, as the catalogue reads it: "1,200.00" counts as 1.
  void WarnOfPartAmount(int line, const Column& column, const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return;
    constexpr std::string_view kNumberStarts = "0123456789+-.$\x9B\x9C\x9D";  // CP437 cent, pound, yen
    if (kNumberStarts.find(text[first]) == std::string_view::npos) return;
    if (catalogue::NumericLength(text) == text.size()) return;
    plan_.warnings.push_back({line, column.header,
                              "\"" + PrintableName(platform::Cp437ToUtf8(text)) + "\" counts as " +
                                  AmountText(catalogue::NumericValue(text))});
  }

  // The CP437 form of a UTF-8 value; false, with the problem noted, for a
  // character that has none.
  bool ToCp437(int line, const Column& column, const std::string& value, std::string* out) {
    const bool plain = value.find_first_not_of(
                           " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                           "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~") == std::string::npos;
    if (plain) {
      *out = value;
      return true;
    }
    const std::u32string cps = platform::Utf8ToCodePoints(value);
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const char32_t cp = cps[i];
      if (cp == U'\r' || cp == U'\n') {
        if (cp == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') ++i;
        out->push_back(' ');
        continue;
      }
      const int byte = platform::Cp437FromUnicode(cp);
      if (byte < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        Problem(line, column.header,
                std::string("the character ") + code +
                    " has no form in the catalogue's character set");
        return false;
      }
      out->push_back(static_cast<char>(byte));
    }
    return true;
  }

  ImportOptions options_;
  std::array<std::string, catalogue::kEntryFieldCount> catalogue_names_;
  std::array<bool, catalogue::kEntryFieldCount> taken_{};
  std::vector<Column> columns_;
  bool matched_any_ = false;
  ImportPlan plan_;
};

}  // namespace

ImportPlan PlanCsvImport(std::string_view csv_bytes, const catalogue::FieldLabels& labels,
                         const ImportOptions& options, const ImportProgress& progress) {
  return Planner(labels, options).Plan(csv_bytes, progress);
}

std::string DescribeProblem(const ImportProblem& problem) {
  std::string text = "line " + std::to_string(problem.line);
  if (!problem.column.empty()) text += ", column " + problem.column;
  return text + ": " + problem.reason;
}

}  // namespace utility
