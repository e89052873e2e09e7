#include "utility/csv_import.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "catalogue/files/numeric_value.h"
#include "platform/cp437.h"
#include "utility/csv_formulas.h"
#include "utility/field_names.h"
#include "utility/valuation_report.h"

namespace utility {
namespace {

using catalogue::EntryField;

// A column's name as the messages show it: control characters, which a
// terminal would act on, become "?".
std::string PrintableName(std::string_view utf8) {
  std::string shown;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The controls U+0080 to U+009F are two bytes in UTF-8, C2 and then 80 to 9F. Both bytes give
    // way to a single "?", hence the extra step of i below.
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

// Plain names for each field, in the order of EntryField, already in the
// form Normalized gives.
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
  // "Purch. Price" becomes PURCHPRICE. Bytes outside ASCII are dropped too, so a header written
  // only in such letters comes out empty and matches no field.
  std::string name;
  for (char c : header) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name.push_back(c);
  }
  return name;
}

// The plain name in brackets at the end of a header the export wrote for
// a labelled field ("KALIBER (CALIBER/GAUGE)"), normalized; "" for any
// other header.
std::string BracketedPlainName(std::string_view header) {
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  const std::size_t open = header.rfind('(');
  if (!header.ends_with(')') || open == std::string_view::npos) return {};
  const std::string inner = Normalized(header.substr(open + 1, header.size() - open - 2));
  for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
    const std::string plain = PlainFieldName(static_cast<EntryField>(f));
    if (!plain.empty() && Normalized(plain) == inner) return inner;
  }
  return {};
}

// What a column holds.
struct Column {
  enum Kind { kIgnored, kNumber, kStatus, kField } kind = kIgnored;
  EntryField field = EntryField::Classification;
  std::string header;  // as written, for the messages
  bool holds_data = false;  // kIgnored: some row fills it
};

bool Blank(const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; }

// The check of a file, record by record; with a sink (the second reading)
// each entry is handed on instead of counted, and the first problem stops
// the reading.
class Planner {
 public:
  using Sink = std::function<bool(const catalogue::CatalogueEntry&)>;

  Planner(const catalogue::FieldLabels& labels, const ImportOptions& options, ImportPlan* plan,
          const Sink* sink = nullptr, std::size_t most_entries = 0)
      : options_(options), plan_(*plan), sink_(sink), most_entries_(most_entries) {
    for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
      const auto field = static_cast<EntryField>(f);
      catalogue_names_[static_cast<std::size_t>(f)] = Normalized(FieldName(field, labels));
      fixed_names_[static_cast<std::size_t>(f)] = Normalized(FieldName(field, catalogue::DefaultFieldLabels()));
    }
  }

  // Reads the whole file; false when a sink stopped it or the second
  // reading found a problem.
  bool Run(ByteSource& bytes, const ImportProgress& progress) {
    CsvReader reader(bytes, options_.format);
    CsvRecord record;
    std::uint32_t rows = 0;
    bool header = true;
    while (reader.Next(&record)) {
      if (header) {
        MatchColumns(record);
        header = false;
        if (!matched_any_) NoColumnMatched(record, reader.format().separator);
        continue;
      }
      ++rows;
      if (progress && rows % kImportProgressStep == 0 && !progress(rows)) {
        plan_.cancelled = true;
        return false;
      }
      // The second reading hands on no entry once the file reads otherwise.
      if (sink_ != nullptr && !plan_.problems.empty()) return false;
      if (!TakeRow(record)) return false;
    }
    plan_.format = reader.format();
    plan_.digest = reader.digest();
    if (const std::optional<CsvFault>& fault = reader.fault()) {
      ImportProblem p{fault->line, fault->field == 0 ? "" : HeaderOf(fault->field), fault->reason, fault->suggested};
      plan_.problems.Add(std::move(p));
    } else if (header) {
      Problem(1, "", "the file is empty");
    } else if (plan_.entries == 0 && plan_.problems.empty()) {
      Problem(1, "", "the file holds a header and no rows");
    }
    for (const Column& c : columns_) {
      if (c.kind == Column::kIgnored && c.holds_data) plan_.unplaced_data.push_back(Shown(c));
    }
    return sink_ == nullptr || plan_.problems.empty();
  }

 private:
  static std::string Shown(const Column& c) { return c.header.empty() ? "(no name)" : c.header; }

  void Problem(std::int64_t line, std::string column, std::string reason) {
    plan_.problems.Add({line, std::move(column), std::move(reason), std::nullopt, 0});
  }

  std::string HeaderOf(int field_no) const {
    // field_no counts from 1, while columns_ counts from 0.
    if (field_no >= 1 && static_cast<std::size_t>(field_no) <= columns_.size()) {
      return columns_[static_cast<std::size_t>(field_no - 1)].header;
    }
    return std::to_string(field_no);  // a field past the header's last
  }

  // A header of one column that holds another separator was read with the
  // wrong one: the problem says which would read it.
  void NoColumnMatched(const CsvRecord& header, char used) {
    ImportProblem p{header.line, "", "no column is named like a field of the entries", std::nullopt, 0};
    if (header.fields.size() == 1) {
      for (const char s : {';', '\t', ','}) {
        if (s != used && header.fields[0].find(s) != std::string::npos) {
          p.reason += "; the header is separated by " + std::string(SeparatorName(s));
          p.separator = s;
          break;
        }
      }
    }
    plan_.problems.Add(std::move(p));
  }

  // The field a header names, of those not yet taken: a header the export
  // writes with a plain name in brackets takes that field (these are
  // placed before the others); any other the first field of that name in
  // turn by the fixed names of the fields without labels, by the target
  // catalogue's labels, then by the plain names of the labelled fields, so
  // that neither an export nor a file headed with the labels is misplaced
  // when a label is another field's name. *duplicate tells a name that
  // matched only fields already taken. A column without a name matches no
  // field.
  std::optional<EntryField> FieldNamed(const std::string& header, bool bracketed_only, bool* duplicate) {
    const std::string bracketed = BracketedPlainName(header);
    const std::string name = Normalized(header);
    if (name.empty()) return std::nullopt;  // nor a label of spaces only
    bool named = false;
    for (int pass = bracketed_only ? 0 : 1; pass < (bracketed_only ? 1 : 4); ++pass) {
      for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        const std::string plain = Normalized(PlainFieldName(static_cast<EntryField>(f)));
        bool match = false;
        if (pass == 0) match = !plain.empty() && plain == bracketed;
        if (pass == 1) match = plain.empty() && fixed_names_[i] == name;
        if (pass == 2) match = catalogue_names_[i] == name;
        if (pass == 3) {
          for (std::string_view alias : kPlainNames[i]) match = match || alias == name;
        }
        if (!match) continue;
        named = true;
        if (!taken_[i]) {
          taken_[i] = true;
          return static_cast<EntryField>(f);
        }
      }
    }
    *duplicate = named;
    return std::nullopt;
  }

  void MatchColumns(const CsvRecord& header) {
    columns_.resize(header.fields.size());
    bool number = false, status = false;
    for (const bool bracketed : {true, false}) {
      for (std::size_t c = 0; c < header.fields.size(); ++c) {
        const std::string& header_text = header.fields[c];
        Column& column = columns_[c];
        const std::string name = Normalized(header_text);
        if (BracketedPlainName(header_text).empty() == bracketed) continue;
        column.header = PrintableName(header_text);
        bool duplicate = false;
        if (name == kNumberColumn || name == kStatusColumn) {
          bool& seen = name == kNumberColumn ? number : status;
          duplicate = seen;
          seen = true;
          column.kind = name == kNumberColumn ? Column::kNumber : Column::kStatus;
        } else if (const std::optional<EntryField> field = FieldNamed(header_text, bracketed, &duplicate)) {
          column.kind = Column::kField;
          column.field = *field;
          matched_any_ = true;
        }
        if (duplicate) {
          Problem(header.line, column.header, "a second column of this name");
          column.kind = Column::kIgnored;
        }
      }
    }
    // The columns that fit no field, in the file's order.
    for (const Column& column : columns_) {
      if (column.kind == Column::kIgnored) plan_.unknown_columns.push_back(Shown(column));
    }
  }

  // False when the second reading finds more entries than were planned.
  bool TakeRow(const CsvRecord& row) {
    if (std::all_of(row.fields.begin(), row.fields.end(), Blank)) {
      ++plan_.blank_rows;
      return true;
    }
    if (row.fields.size() != columns_.size()) {
      Problem(row.line, "",
              std::to_string(row.fields.size()) + (row.fields.size() == 1 ? " field" : " fields") +
                  " where the header has " + std::to_string(columns_.size()));
      return true;
    }
    catalogue::CatalogueEntry entry;
    entry.status = catalogue::StatusEntry;
    const std::size_t problems = plan_.problems.count();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      const std::string& value = row.fields[c];
      if (column.kind == Column::kIgnored && !Blank(value)) column.holds_data = true;
      if (column.kind == Column::kNumber) TakeNumber(row.line, column, value);
      if (column.kind == Column::kStatus) TakeStatus(row.line, column, value, &entry);
      if (column.kind == Column::kField) TakeText(row.line, column, value, &entry);
    }
    ++plan_.entries;
    if (sink_ == nullptr) return true;
    if (plan_.entries > most_entries_ || plan_.problems.count() != problems) return false;
    return (*sink_)(entry);
  }

  void TakeNumber(std::int64_t line, const Column& column, const std::string& value) {
    if (value.find_first_not_of("0123456789") != std::string::npos) {
      Problem(line, column.header, "not an entry number");
    }
  }

  void TakeStatus(std::int64_t line, const Column& column, const std::string& value,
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

  void TakeText(std::int64_t line, const Column& column, const std::string& value,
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
      plan_.cut_texts.Add({line, column.header, reason + ": cut", std::nullopt, 0});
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
  void WarnOfPartAmount(std::int64_t line, const Column& column, const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return;
    constexpr std::string_view kNumberStarts = "0123456789+-.$\x9B\x9C\x9D";  // CP437 cent, pound, yen
    if (kNumberStarts.find(text[first]) == std::string_view::npos) return;
    if (catalogue::NumericLength(text) == text.size()) return;
    plan_.warnings.Add({line, column.header,
                        "\"" + PrintableName(platform::Cp437ToUtf8(text)) + "\" counts as " +
                            AmountText(catalogue::NumericValue(text)),
                        std::nullopt, 0});
  }

  // The CP437 form of a UTF-8 value; false, with the problem noted, for a
  // character that has none.
  bool ToCp437(std::int64_t line, const Column& column, const std::string& value, std::string* out) {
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
      // Byte 127 is stored as the catalogue shows it, "⌂", and as itself.
      const int byte = cp == platform::kCp437[0x7F] || cp == 0x7F ? 0x7F : platform::Cp437FromUnicode(cp);
      if (byte < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        Problem(line, column.header,
                std::string("the character ") + code + " has no form in the catalogue's character set");
        return false;
      }
      out->push_back(static_cast<char>(byte));
    }
    return true;
  }

  ImportOptions options_;
  ImportPlan& plan_;
  const Sink* sink_;
  std::size_t most_entries_;
  std::array<std::string, catalogue::kEntryFieldCount> catalogue_names_;  // the target's labels
  std::array<std::string, catalogue::kEntryFieldCount> fixed_names_;      // as the export names fields
  std::array<bool, catalogue::kEntryFieldCount> taken_{};
  std::vector<Column> columns_;
  bool matched_any_ = false;
};

}  // namespace

void ProblemList::Add(ImportProblem problem) {
  if (kept_.size() < kKeptProblems) kept_.push_back(std::move(problem));
  ++count_;
}

std::unique_ptr<ByteSource> ImportSource::Open() const {
  if (names == nullptr) return std::make_unique<MemorySource>(bytes);
  return std::make_unique<FileSource>(*names, host);
}

bool CanImport(const ImportPlan& plan) {
  return plan.problems.empty() && !plan.cancelled &&
         (plan.unplaced_data.empty() || plan.options.skip_unknown_columns);
}

ImportPlan PlanImport(ImportSource source, const catalogue::FieldLabels& labels, const ImportOptions& options,
                      const ImportProgress& progress) {
  ImportPlan plan;
  plan.labels = labels;
  plan.options = options;
  plan.source = std::move(source);
  const std::unique_ptr<ByteSource> bytes = plan.source.Open();
  Planner(labels, options, &plan).Run(*bytes, progress);
  return plan;
}

ImportPlan PlanCsvImport(std::string_view csv_bytes, const catalogue::FieldLabels& labels,
                         const ImportOptions& options, const ImportProgress& progress) {
  ImportSource source;
  source.bytes = std::string(csv_bytes);
  return PlanImport(std::move(source), labels, options, progress);
}

Replay ReplayPlannedEntries(const ImportPlan& plan,
                            const std::function<bool(const catalogue::CatalogueEntry&)>& each) {
  // Read exactly as planned: the format found the first time is asked now.
  ImportOptions options = plan.options;
  options.format = plan.format;
  ImportPlan again;
  bool stopped = false;
  const Planner::Sink sink = [&](const catalogue::CatalogueEntry& entry) {
    stopped = !each(entry);
    return !stopped;
  };
  const std::unique_ptr<ByteSource> bytes = plan.source.Open();
  const bool whole = Planner(plan.labels, options, &again, &sink, plan.entries).Run(*bytes, nullptr);
  if (stopped) return Replay::kStopped;
  if (!whole || again.entries != plan.entries || again.digest != plan.digest) return Replay::kChanged;
  return Replay::kDone;
}

std::string DescribeProblem(const ImportProblem& problem, Advice advice) {
  std::string text = "line " + std::to_string(problem.line);
  if (!problem.column.empty()) text += ", column " + problem.column;
  text += ": " + problem.reason;
  const bool menu = advice == Advice::kMenu;
  if (problem.encoding) {
    const std::string_view given = *problem.encoding == TextEncoding::kCp437 ? "cp437" : "cp1252";
    const std::string_view others = *problem.encoding == TextEncoding::kCp437 ? "cp1252 or latin1" : "latin1 or cp437";
    text += menu ? "; press E to choose the character set"
                 : "; type --encoding " + std::string(given) + " (or " + std::string(others) + ")";
  }
  if (problem.separator != 0) {
    const std::string_view word = problem.separator == ';' ? "semicolon" : problem.separator == '\t' ? "tab" : "comma";
    text += menu ? "; press S to choose the separator" : "; type --separator " + std::string(word);
  }
  return text;
}

}  // namespace utility
