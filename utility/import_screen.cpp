// Menu item I: the import from a CSV file. The file is checked first, with
// a counter (Esc cancels); the screen shows what it was read as, how many
// entries would be added and every problem and price warning, a screenful
// at a time. Only a file without problems can be imported, after a Y,
// which names the columns left out when some that hold data fit no field.
// When some of the problems are texts longer than their fields, C checks
// the file again with those texts cut and lists each cut before it asks;
// S and E check it again with another separator or character set.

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

// A count of findings, and how many of them the list leaves out.
std::string Counted(std::size_t n) { return console::PlainNumber(static_cast<double>(n)); }

// Row 4: what the file was read as; rows 7 to 10: the blank rows skipped,
// the entries the file gives, the columns it ignores and how many texts
// are cut.
void ShowPlan(Utility& u, const ImportPlan& plan) {
  WriteAt(u, 4, 1, "Read as " + std::string(EncodingName(plan.format.encoding)) + ", separated by " +
                       std::string(SeparatorName(plan.format.separator)) + "  (S: separator, E: character set)");
  if (plan.blank_rows > 0) WriteAt(u, 7, 1, "Blank rows skipped:" + Counted(plan.blank_rows));
  WriteAt(u, 8, 1, "Entries to add:" + Counted(plan.entries) + "            ");
  if (!plan.unknown_columns.empty()) {
    WriteAt(u, 9, 1, platform::Cp437ForScreen("Columns ignored: " + Joined(plan.unknown_columns)).substr(0, 80));
  }
  if (!plan.cut_texts.empty()) WriteAt(u, 10, 1, "Texts cut to their fields:" + Counted(plan.cut_texts.count()));
}

// The lines of a list of findings, with one counting those not kept.
void AddLines(const ProblemList& list, std::vector<std::string>* lines) {
  for (const ImportProblem& p : list) lines->push_back(DescribeProblem(p, Advice::kMenu));
  const std::size_t kept = static_cast<std::size_t>(list.end() - list.begin());
  if (list.count() > kept) lines->push_back("... and" + Counted(list.count() - kept) + "more like these");
}

// Whether the key is the letter, in either case.
bool IsLetter(console::Key key, char upper) {
  return key == console::CharKey(static_cast<std::uint8_t>(upper)) ||
         key == console::CharKey(static_cast<std::uint8_t>(upper - 'A' + 'a'));
}

// What the user chose at the end of the check.
enum class Next { kMenu, kImport, kCutLongTexts, kAskAgain };

// S or E: the separator or the character set to read the file with next.
Next ChooseFormat(Utility& u, char key, ImportOptions* options) {
  ClearRows(u, 24, 24);
  if (key == 'S') {
    const std::optional<char> s =
        AskKey(u, 24, "Separator: <1> comma  <2> semicolon  <3> tab  <4> as the header shows: ", "1234");
    if (!s) return Next::kMenu;
    options->format.separator = *s == '1' ? ',' : *s == '2' ? ';' : *s == '3' ? '\t' : '\0';
  } else {
    const std::optional<char> e =
        AskKey(u, 24, "Character set: <1> UTF-8  <2> Windows-1252  <3> Latin-1  <4> code page 437: ", "1234");
    if (!e) return Next::kMenu;
    constexpr TextEncoding kSets[] = {TextEncoding::kAuto, TextEncoding::kCp1252, TextEncoding::kLatin1,
                                      TextEncoding::kCp437};
    options->format.encoding = kSets[*e - '1'];
  }
  return Next::kAskAgain;
}

// The last rows after the check: the question before an import, or the
// count of problems and what may be done about them.
Next Conclude(Utility& u, const ImportPlan& plan, int row, ImportOptions* options) {
  if (CanImport(plan)) {
    const std::string question = plan.unplaced_data.empty() ? "Add these entries to the catalog (Y/N)? "
                                                            : "Add these entries without the columns ignored (Y/N)? ";
    WriteAt(u, row, 1, question);
    u.screen.MoveCursor(row, static_cast<int>(question.size()) + 1, true);
    const console::Key answer = WaitKey(u);
    // A list above the question gives way to what follows.
    if (row > kFirstListRow) ClearRows(u, kFirstListRow, 24);
    for (const char key : {'S', 'E'}) {
      if (IsLetter(answer, key)) return ChooseFormat(u, key, options);
    }
    if (IsLetter(answer, 'Y')) return Next::kImport;
    WriteAt(u, 13, 1, "Nothing was written.");
    WaitForMenu(u, 15);
    return Next::kMenu;
  }
  WriteAt(u, 23, 1, "PROBLEMS FOUND:" + Counted(plan.problems.count()) + " Nothing was written.");
  const bool cut = plan.long_texts > 0 && !options->cut_long_texts;
  WriteAt(u, 24, 1, cut ? "Push C to cut the long texts, any other key for menu... " : "Push any key for menu... ");
  const console::Key key = WaitKey(u);
  for (const char k : {'S', 'E'}) {
    if (IsLetter(key, k)) return ChooseFormat(u, k, options);
  }
  if (cut && IsLetter(key, 'C')) return Next::kCutLongTexts;
  return Next::kMenu;
}

}  // namespace

void ImportCsvScreen(Utility& u) {
  BeginScreen(u, kTitle);
  WriteAt(u, 3, 1, "New entries for " + u.files.names.data + " from a CSV file with a header row.");
  const std::optional<ChosenFile> file = AskInputFile(u, 5, u.files.names.catalogue, "CSV");
  if (!file) return;
  const platform::DosNames& names = u.files.dos_names();
  if (!catalogue::FileExists(names, file->host)) {
    WriteAt(u, 8, 1, "FILE NOT FOUND: " + file->shown);
    return WaitForMenu(u, 10);
  }
  ImportOptions options;
  options.skip_unknown_columns = true;  // the question before the import names them
  for (;;) {
    const std::optional<ImportPlan> plan = CheckFile(u, file->host, options);
    if (!plan) return;
    ShowPlan(u, *plan);
    std::vector<std::string> lines;
    AddLines(plan->problems, &lines);
    AddLines(plan->cut_texts, &lines);
    AddLines(plan->warnings, &lines);
    if (!ShowLines(u, lines)) return;
    switch (Conclude(u, *plan, lines.empty() ? kFirstListRow : 23, &options)) {
      case Next::kMenu: return;
      case Next::kImport: return WriteEntries(u, *plan);
      case Next::kCutLongTexts: options.cut_long_texts = true; break;
      case Next::kAskAgain: break;
    }
    // The same file checked again, to show what would be cut or how it
    // reads now, before anything is written.
    ClearRows(u, 4, 4);
    ClearRows(u, 7, 24);
  }
}

}  // namespace utility
