// Menu item 4: checks the catalogue and lists what is wrong, a screenful
// at a time, then counts the problems of each kind with what mends them,
// and offers the repair.

#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "utility/catalogue_check.h"
#include "utility/catalogue_repair.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr int kFirstRow = 5;
constexpr int kLastRow = 21;
constexpr const char* kTitle = " CHECK THE CATALOG ";

std::string CountText(std::size_t n) { return console::PlainNumber(static_cast<double>(n)); }

// Writes the lines from kFirstRow on, a page at a time; false when the
// user left the list.
bool WritePaged(Utility& u, const std::vector<std::string>& lines) {
  int row = kFirstRow;
  for (const std::string& line : lines) {
    if (row > kLastRow) {
      WriteAt(u, 23, 1, "Push any key for more... ");
      // Esc (or F10) leaves the list for the menu; any other key turns the page.
      if (WaitKey(u) == console::KeyEsc) return false;
      BeginScreen(u, kTitle);
      row = kFirstRow;
    }
    WriteAt(u, row++, 1, line.substr(0, 80));
  }
  return true;
}

CheckReport RunCheck(Utility& u) {
  WriteAt(u, 3, 1, "Checking " + u.files.names.data + " and its index files...");
  u.screen.Present();
  const CheckReport report = CheckSessionCatalogue(u);
  WriteAt(u, 3, 1,
          "Records:" + console::PlainNumber(report.records) + "  Entries:" +
              console::PlainNumber(report.entries) + "  Deleted:" +
              console::PlainNumber(report.deleted) + "         ");
  return report;
}

void WriteFound(Utility& u, const CheckReport& report) {
  WriteAt(u, 23, 1,
          report.found == 0 ? "NOTHING IS WRONG." : "PROBLEMS FOUND:" + CountText(report.found));
}

// Shows the plan; on Y repairs and checks again.
void RepairScreen(Utility& u, const RepairPlan& plan) {
  BeginScreen(u, " REPAIR THE CATALOG ");
  WriteAt(u, 3, 1, "The repair of " + u.files.names.data + " will:");
  int row = kFirstRow;
  for (const std::string& line : DescribePlan(plan)) WriteAt(u, row++, 3, line);
  WriteAt(u, row + 1, 1, "Repair now (Y/N)? ");
  u.screen.MoveCursor(row + 1, 19, true);
  const console::Key key = WaitKey(u);
  if (!key.IsChar() || (key.code != 'Y' && key.code != 'y')) return;
  WriteAt(u, row + 1, 19, "Y");

  WriteAt(u, row + 3, 1, "Repairing...");
  u.screen.Present();
  const RepairResult r = RepairCatalogue(u, plan);
  WriteAt(u, row + 3, 1,
          r.rebuild && r.rebuild->result == catalogue::RebuildOutcome::kTooManyKeys
              ? "TOO MANY ENTRIES FOR ONE INDEX FILE.  The old index files are kept."
              : "THE REPAIR IS DONE.");
  const CheckReport after = CheckSessionCatalogue(u);
  WriteAt(u, row + 5, 1,
          after.found == 0 ? "Checked again: NOTHING IS WRONG."
                           : "Checked again: PROBLEMS FOUND:" + CountText(after.found) + " (item 4 lists them)");
  WaitForMenu(u, row + 7);
}

}  // namespace

void CheckCatalogueScreen(Utility& u) {
  BeginScreen(u, kTitle);
  const CheckReport report = RunCheck(u);
  std::vector<std::string> lines = ShortListing(report);
  if (report.found > 0) {
    lines.emplace_back();
    for (std::string& line : KindSummary(report)) lines.push_back(std::move(line));
  }
  if (!WritePaged(u, lines)) return;
  WriteFound(u, report);
  const RepairPlan plan = PlanRepair(report);
  if (plan.empty()) return WaitForMenu(u, 24);
  WriteAt(u, 24, 1, "Push R to repair, any other key for menu... ");
  u.screen.MoveCursor(24, 45, true);
  const console::Key key = WaitKey(u);
  if (key.IsChar() && (key.code == 'R' || key.code == 'r')) RepairScreen(u, plan);
}

}  // namespace utility
