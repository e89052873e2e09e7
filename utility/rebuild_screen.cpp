// Menu item 1: the rebuild with its progress counter and summary.

#include <optional>
#include <string>

#include <vector>

#include "catalogue/console/masks.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"
#include "utility/rebuild_indexes.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

// Shown in place of the rebuild when the data file's name yields no index names; nothing has been
// opened or written by then.
void ShowNameProblem(Utility& u) {
  WriteAt(u, 5, 1, "You are using filename: " + u.files.names.data);
  WriteAt(u, 7, 1, "Numbers may not be used in a filename.");
  WriteAt(u, 8, 1, "Choose another catalog name in the catalog program first.");
  WaitForMenu(u, 10);
}

}  // namespace

void RebuildIndexesScreen(Utility& u) {
  BeginScreen(u, " BUILD / REBUILD THE INDEXES ");
  WriteAt(u, 3, 1, "Catalog data file: " + u.files.names.data);
  if (!CurrentIndexNames(u)) return ShowNameProblem(u);

  DrawKeyLine(u, {{1, " Esc - CANCEL "}});
  const std::uint32_t records = OpenDataRecords(u);
  WriteAt(u, 5, 1, "Reading the entries:  record ");
  // The label is 29 characters long from column 1, so the count starts right behind it at column
  // 30.
  const auto show_count = [&](std::uint32_t n) {
    u.screen.UseNormalStyle();
    u.screen.MoveCursor(5, 30, false);
    u.screen.WriteText(console::PlainNumber(n) + "of" + console::PlainNumber(records));
    u.screen.PresentIfDue();
  };
  const catalogue::RebuildOutcome outcome = RebuildIndexes(u, [&](std::uint32_t n) {
    show_count(n);
    // Returning false cancels the rebuild. Esc is polled before the last-record test, so a press
    // seen at the last record still cancels, before any writing is announced.
    if (u.keys.PollKey() == console::KeyEsc) return false;
    if (n == records) {  // every record is read: the writing begins
      WriteAt(u, 7, 1, "Writing the new index files...");
      u.screen.Present();
    }
    return true;
  });
  // Blanks as wide as the Esc hint paint over it, since the keys are no longer polled.
  DrawKeyLine(u, {{1, "              "}});
  if (outcome.result == catalogue::RebuildOutcome::kCancelled) {
    WriteAt(u, 7, 1, "REBUILD CANCELLED.  The old index files are kept.");
    return WaitForMenu(u, 9);
  }
  if (outcome.result == catalogue::RebuildOutcome::kTooManyKeys) {
    WriteAt(u, 9, 1, "TOO MANY ENTRIES FOR ONE INDEX FILE.  The old index files are kept.");
    return WaitForMenu(u, 11);
  }
  // The names were checked on entry, so the optional holds a value here.
  const std::vector<std::string> summary = RebuildSummary(*CurrentIndexNames(u), outcome);
  for (int i = 0; i < catalogue::kIndexCount; ++i) WriteAt(u, 9 + i, 3, summary[static_cast<std::size_t>(i)]);
  // RebuildSummary adds the totals line last, after one line per index; the loop above shows those
  // from row 9 down.
  WriteAt(u, 13, 1, summary.back());
  WriteAt(u, 15, 1, "THE INDEXES ARE REBUILT.");
  if (!u.loaded.index_switch) WriteAt(u, 16, 1, "The index feature is OFF: item 2 turns it on.");
  WaitForMenu(u, 18);
}

}  // namespace utility
