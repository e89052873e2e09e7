// Menu item 1: the rebuild with its progress counter and summary.

#include <array>
#include <optional>
#include <string>

#include "catalogue/console/masks.h"
#include "utility/index_rebuild.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr const char* kIndexTitles[] = {"CLASSIFICATION", "TYPE          ", "MANUFACTURER  "};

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
  const std::optional<catalogue::IndexNames> names = CurrentIndexNames(u);
  if (!names) return ShowNameProblem(u);

  DrawKeyLine(u, {{1, " Esc - CANCEL "}});
  const std::uint32_t records = OpenDataRecords(u);
  WriteAt(u, 5, 1, "Reading the entries:  record ");
  const auto show_count = [&](std::uint32_t n) {
    u.screen.UseNormalStyle();
    u.screen.MoveCursor(5, 30, false);
    u.screen.WriteText(console::PlainNumber(n) + "of" + console::PlainNumber(records));
    u.screen.PresentIfDue();
  };
  KeyScan scan;
  RebuildResult result = RebuildResult::kDone;
  std::array<std::uint32_t, catalogue::kIndexCount> key_counts{};
  {
    // The keys and their temporary file go before the summary waits.
    const GatheredKeys keys =
        GatherIndexKeys(u.files.dos_names(), *names, u.files.data(), [&](std::uint32_t n) {
          show_count(n);
          return u.keys.PollKey() != console::KeyEsc;
        });
    scan = keys;
    show_count(keys.records_read);
    DrawKeyLine(u, {{1, "              "}});
    if (!keys.cancelled) {
      WriteAt(u, 7, 1, "Writing the new index files...");
      u.screen.Present();
      result = InstallIndexes(u.files.dos_names(), *names, u.files.names.data, keys);
      for (int i = 0; i < catalogue::kIndexCount; ++i) {
        key_counts[static_cast<std::size_t>(i)] = keys.runs.count(i);
      }
    }
  }
  if (scan.cancelled) {
    WriteAt(u, 7, 1, "REBUILD CANCELLED.  The old index files are kept.");
    return WaitForMenu(u, 9);
  }
  if (result == RebuildResult::kTooManyKeys) {
    WriteAt(u, 9, 1, "TOO MANY ENTRIES FOR ONE INDEX FILE.  The old index files are kept.");
    return WaitForMenu(u, 11);
  }
  for (int i = 0; i < catalogue::kIndexCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    WriteAt(u, 9 + i, 3,
            std::string(kIndexTitles[k]) + "  " + IndexFileName((*names)[k]) + "  " +
                console::NumberMask("#########", static_cast<double>(key_counts[k])) +
                " keys");
  }
  WriteAt(u, 13, 1,
          "Entries indexed:" + console::PlainNumber(scan.entries_indexed) + "  (records read:" +
              console::PlainNumber(scan.records_read) + ")");
  WriteAt(u, 15, 1, "THE INDEXES ARE REBUILT.");
  if (!u.loaded.index_switch) WriteAt(u, 16, 1, "The index feature is OFF: item 2 turns it on.");
  WaitForMenu(u, 18);
}

}  // namespace utility
