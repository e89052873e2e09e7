// Menu item I: the import from a CSV file. The file is checked first, with
// a counter (Esc cancels); the screen shows how many entries would be added
// and every problem and price warning, a screenful at a time. Only a file without problems
// can be imported, after a Y. When some of the problems are texts longer
// than their fields, C checks the file again with those texts cut and lists
// each cut before it asks.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "utility/csv_import.h"
#include "utility/entry_import.h"
#include "utility/output_file.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr std::string_view kTitle = " IMPORT FROM A CSV FILE ";
constexpr int kFirstListRow = 11;
constexpr int kLastListRow = 21;

// A line for as many rows as it needs, broken at the last space that fits
// (a reason must not lose its end), the rows after the first indented.
std::vector<std::string> ShownOnRows(std::string_view utf8) {
  std::vector<std::string> rows;
  std::string rest = platform::Cp437ForScreen(utf8);
  while (rest.size() > 80) {
    std::size_t cut = rest.rfind(' ', 80);
    if (cut == std::string::npos || cut <= 2) cut = 80;
    rows.push_back(rest.substr(0, cut));
    rest = "  " + rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
  }
  rows.push_back(rest);
  return rows;
}

void ShowCount(Utility& u, int row, std::string_view what, std::uint32_t n) {
  WriteAt(u, row, 1, std::string(what) + console::PlainNumber(n));
  u.screen.PresentIfDue();
}

void ClearRows(Utility& u, int first, int last) {
  for (int r = first; r <= last; ++r) WriteAt(u, r, 1, std::string(80, ' '));
}

// The lines from kFirstListRow down, a page at a time; false after Esc.
bool ShowLines(Utility& u, const std::vector<std::string>& lines) {
  int row = kFirstListRow;
  for (const std::string& line : lines) {
    for (const std::string& shown : ShownOnRows(line)) {
      if (row > kLastListRow) {
        WriteAt(u, 23, 1, "Push any key for more... ");
        if (WaitKey(u) == console::KeyEsc) return false;
        ClearRows(u, kFirstListRow, 23);
        row = kFirstListRow;
      }
      WriteAt(u, row++, 1, shown);
    }
  }
  return true;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void WriteEntries(Utility& u, const ImportPlan& plan) {
  DrawKeyLine(u, {{1, " Esc - CANCEL "}});
  const ImportResult result = AddPlannedEntries(u, plan, [&](std::uint32_t n) {
    ShowCount(u, 13, "Writing the entries:  entry", n);
    return u.keys.PollKey() != console::KeyEsc;
  });
  DrawKeyLine(u, {{1, "              "}});
  if (result.outcome == ImportResult::kDone) {
    ShowCount(u, 13, "Writing the entries:  entry", result.added);
    if (result.indexes_rebuilt) WriteAt(u, 16, 1, "The indexes are rebuilt with the new entries.");
  }
  WriteAt(u, 15, 1, DescribeResult(result));
  WaitForMenu(u, 18);
}

// Checks the whole file with a counter on row 8 (Esc cancels); nothing,
// once the screen has said so, after a cancel.
std::optional<ImportPlan> CheckFile(Utility& u, const std::string& host, const ImportOptions& options) {
  DrawKeyLine(u, {{1, " Esc - CANCEL "}});
  ImportPlan plan = PlanImportFile(u, host, options, [&](std::uint32_t n) {
    ShowCount(u, 8, "Checking the rows:  row", n);
    return u.keys.PollKey() != console::KeyEsc;
  });
  DrawKeyLine(u, {{1, "              "}});
  if (plan.cancelled) {
    WriteAt(u, 8, 1, "IMPORT CANCELLED.  Nothing was written.       ");
    WaitForMenu(u, 10);
    return std::nullopt;
  }
  return plan;
}

// Rows 7 to 10: the blank rows skipped, the entries the file gives, the
// columns it ignores and how many texts are cut.
void ShowPlan(Utility& u, const ImportPlan& plan) {
  if (plan.blank_rows > 0) {
    WriteAt(u, 7, 1, "Blank rows skipped:" + console::PlainNumber(static_cast<double>(plan.blank_rows)));
  }
  WriteAt(u, 8, 1,
          "Entries to add:" + console::PlainNumber(static_cast<double>(plan.entries.size())) +
              "            ");
  if (!plan.unknown_columns.empty()) {
    WriteAt(u, 9, 1, platform::Cp437ForScreen("Columns ignored: " + Joined(plan.unknown_columns)).substr(0, 80));
  }
  if (!plan.cut_texts.empty()) {
    WriteAt(u, 10, 1,
            "Texts cut to their fields:" + console::PlainNumber(static_cast<double>(plan.cut_texts.size())));
  }
}

// Asks at `row` whether to add the planned entries and adds them after Y.
void AskAndImport(Utility& u, const ImportPlan& plan, int row) {
  WriteAt(u, row, 1, "Add these entries to the catalog (Y/N)? ");
  u.screen.MoveCursor(row, 41, true);
  const console::Key answer = WaitKey(u);
  // A list of cut texts above the question gives way to what follows.
  if (row > kFirstListRow) ClearRows(u, kFirstListRow, 24);
  if (answer != console::CharKey('Y') && answer != console::CharKey('y')) {
    WriteAt(u, 13, 1, "Nothing was written.");
    return WaitForMenu(u, 15);
  }
  WriteEntries(u, plan);
}

}  // namespace

void ImportCsvScreen(Utility& u) {
  BeginScreen(u, kTitle);
  WriteAt(u, 3, 1, "New entries for " + u.files.names.data + " from a CSV file (UTF-8, a header row).");
  const std::optional<std::string> name = AskInputFile(u, 5, u.files.names.catalogue, "CSV");
  if (!name) return;
  const platform::DosNames& names = u.files.dos_names();
  const std::string host = catalogue::HostPath(names, *name);
  if (!catalogue::FileExists(names, host)) {
    WriteAt(u, 8, 1, "FILE NOT FOUND: " + *name);
    return WaitForMenu(u, 10);
  }
  ImportOptions options;
  for (;;) {
    const std::optional<ImportPlan> plan = CheckFile(u, host, options);
    if (!plan) return;
    ShowPlan(u, *plan);
    std::vector<std::string> lines;
    for (const ImportProblem& p : plan->problems) lines.push_back(DescribeProblem(p));
    for (const ImportProblem& p : plan->cut_texts) lines.push_back(DescribeProblem(p));
    for (const ImportProblem& p : plan->warnings) lines.push_back(DescribeProblem(p));
    if (!ShowLines(u, lines)) return;
    if (plan->problems.empty()) return AskAndImport(u, *plan, lines.empty() ? kFirstListRow : 23);
    WriteAt(u, 23, 1,
            "PROBLEMS FOUND:" + console::PlainNumber(static_cast<double>(plan->problems.size())) +
                " Nothing was written.");
    if (plan->long_texts == 0) return WaitForMenu(u, 24);
    // The same file checked again with the long texts cut, to show what
    // would be cut before anything is written.
    WriteAt(u, 24, 1, "Push C to cut the long texts, any other key for menu... ");
    const console::Key key = WaitKey(u);
    if (key != console::CharKey('C') && key != console::CharKey('c')) return;
    ClearRows(u, 8, 24);
    options.cut_long_texts = true;
  }
}

}  // namespace utility
