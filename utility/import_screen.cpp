// Menu item I: the import from a CSV file. The file is checked first, with
// a counter (Esc cancels); the screen shows how many entries would be added
// and every problem, a screenful at a time. Only a file without problems
// can be imported, after a Y.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/upkeep/host_files.h"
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

// A UTF-8 text for the screen: characters without a CP437 form show as "?".
std::string ShownOnScreen(std::string_view utf8) {
  std::string shown;
  for (char32_t cp : platform::Utf8ToCodePoints(utf8)) {
    const int byte = platform::Cp437FromUnicode(cp);
    shown.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return shown.substr(0, 80);
}

void ShowCount(Utility& u, int row, std::string_view what, std::uint32_t n) {
  WriteAt(u, row, 1, std::string(what) + console::PlainNumber(n));
  u.screen.PresentIfDue();
}

// The lines from kFirstListRow down, a page at a time; false after Esc.
bool ShowLines(Utility& u, const std::vector<std::string>& lines) {
  int row = kFirstListRow;
  for (const std::string& line : lines) {
    if (row > kLastListRow) {
      WriteAt(u, 23, 1, "Push any key for more... ");
      if (WaitKey(u) == console::KeyEsc) return false;
      for (int r = kFirstListRow; r <= 23; ++r) WriteAt(u, r, 1, std::string(80, ' '));
      row = kFirstListRow;
    }
    WriteAt(u, row++, 1, ShownOnScreen(line));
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

}  // namespace

void ImportCsvScreen(Utility& u) {
  BeginScreen(u, kTitle);
  WriteAt(u, 3, 1, "New entries for " + u.files.names.data + " from a CSV file (UTF-8, a header row).");
  const std::optional<std::string> name = AskOutputFile(u, 5, u.files.names.catalogue, "CSV");
  if (!name) return;
  const platform::DosNames& names = u.files.dos_names();
  const std::string host = catalogue::HostPath(names, *name);
  if (!catalogue::FileExists(names, host)) {
    WriteAt(u, 8, 1, "FILE NOT FOUND: " + *name);
    return WaitForMenu(u, 10);
  }
  DrawKeyLine(u, {{1, " Esc - CANCEL "}});
  const ImportPlan plan = PlanImportFile(u, host, ImportOptions{}, [&](std::uint32_t n) {
    ShowCount(u, 8, "Checking the rows:  row", n);
    return u.keys.PollKey() != console::KeyEsc;
  });
  DrawKeyLine(u, {{1, "              "}});
  if (plan.cancelled) {
    WriteAt(u, 8, 1, "IMPORT CANCELLED.  Nothing was written.       ");
    return WaitForMenu(u, 10);
  }
  WriteAt(u, 8, 1,
          "Entries to add:" + console::PlainNumber(static_cast<double>(plan.entries.size())) +
              "            ");
  if (!plan.unknown_columns.empty()) {
    WriteAt(u, 9, 1, ShownOnScreen("Columns ignored: " + Joined(plan.unknown_columns)));
  }
  if (!plan.problems.empty()) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : plan.problems) lines.push_back(DescribeProblem(p));
    if (!ShowLines(u, lines)) return;
    WriteAt(u, 23, 1,
            "PROBLEMS FOUND:" + console::PlainNumber(static_cast<double>(plan.problems.size())) +
                " Nothing was written.");
    return WaitForMenu(u, 24);
  }
  WriteAt(u, 11, 1, "Add these entries to the catalog (Y/N)? ");
  u.screen.MoveCursor(11, 41, true);
  const console::Key answer = WaitKey(u);
  if (answer != console::CharKey('Y') && answer != console::CharKey('y')) {
    WriteAt(u, 13, 1, "Nothing was written.");
    return WaitForMenu(u, 15);
  }
  WriteEntries(u, plan);
}

}  // namespace utility
