// Any bytes as a CSV file to import, read with any separator and character
// set asked for and checked against field labels that are themselves any
// bytes (the control file's). The check must end with entries that fit
// their fields or with problems, whose messages hold no control character
// (they are shown on a terminal); cutting long texts must settle exactly
// the problems counted as long texts. A plan that can be imported must
// hand over, read again, the entries it counted, each fitting its fields.
//
// The input is the way of reading (a byte: separator and character set),
// then the CSV file alone, or the labels (a line each, CP437), the part
// mark, then the CSV file.

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "platform/fuzz_input.h"
#include "utility/csv_import.h"
#include "utility/label_records.h"

namespace {

catalogue::FieldLabels LabelsOf(std::string_view lines) {
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  for (int k = 1; k <= utility::kLabelCount && !lines.empty(); ++k) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    labels[static_cast<std::size_t>(k - 1)] = utility::StoredLabel(k, lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
  return labels;
}

bool Printable(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c1) return false;
  }
  return true;
}

void CheckPlan(const utility::ImportPlan& plan) {
  using platform::FuzzCheck;
  for (const auto* list : {&plan.problems, &plan.cut_texts, &plan.warnings}) {
    for (const utility::ImportProblem& p : *list) {
      FuzzCheck(p.line >= 1, "a problem without its line");
      for (const utility::Advice advice : {utility::Advice::kCommandLine, utility::Advice::kMenu}) {
        FuzzCheck(Printable(utility::DescribeProblem(p, advice)), "a message with a control character");
      }
    }
  }
  for (const std::string& column : plan.unknown_columns) {
    FuzzCheck(Printable(column), "an unknown column shown with a control character");
  }
  if (!utility::CanImport(plan)) return;
  std::size_t handed = 0;
  const utility::Replay replay = utility::ReplayPlannedEntries(plan, [&](const catalogue::CatalogueEntry& entry) {
    ++handed;
    for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
      const auto field = static_cast<catalogue::EntryField>(f);
      FuzzCheck(entry[field].size() <= static_cast<std::size_t>(catalogue::FieldWidth(field)),
                "a text longer than its field");
    }
    return true;
  });
  FuzzCheck(replay == utility::Replay::kDone && handed == plan.entries,
            "the file read again hands over other entries than the plan counted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr char kSeparators[] = {0, ',', ';', '\t'};
  const utility::CsvFormat format{kSeparators[data[0] & 3], static_cast<utility::TextEncoding>((data[0] >> 2) % 7)};
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool has_labels = input.find(platform::kFuzzPartMark) != std::string_view::npos;
  const auto parts = platform::SplitFuzzInput(input, 2);
  const catalogue::FieldLabels labels =
      has_labels ? LabelsOf(parts[0]) : catalogue::DefaultFieldLabels();
  const std::string_view csv = has_labels ? parts[1] : input;

  const auto every_row = [](std::uint32_t) { return true; };
  const utility::ImportPlan whole = utility::PlanCsvImport(csv, labels, {.format = format}, every_row);
  const utility::ImportPlan cut =
      utility::PlanCsvImport(csv, labels, {.cut_long_texts = true, .format = format}, every_row);
  CheckPlan(whole);
  CheckPlan(cut);
  using platform::FuzzCheck;
  FuzzCheck(cut.long_texts == 0, "long texts counted while they are cut");
  FuzzCheck(cut.cut_texts.count() == whole.long_texts, "cut texts other than the long ones");
  FuzzCheck(cut.problems.count() + whole.long_texts == whole.problems.count(),
            "cutting settles other problems than the long texts");
  FuzzCheck(cut.entries == whole.entries, "cutting changes the rows taken");
  return 0;
}
