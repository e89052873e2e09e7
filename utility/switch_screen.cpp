// Menu item 2: turns the index feature on or off. Turning it on is refused
// while the index files are missing or were built for another catalogue,
// since the catalogue program would then search indexes that do not match
// its entries.

#include "utility/index_switch.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {

void IndexSwitchScreen(Utility& u) {
  if (u.loaded.index_switch) return WriteIndexSwitch(u, false);
  const catalogue::IndexFilesState state = CheckIndexFilesState(u);
  if (state == catalogue::IndexFilesState::kReady) return WriteIndexSwitch(u, true);

  BeginScreen(u, " INDEX FEATURE ");
  WriteAt(u, 5, 1, "THE INDEX FEATURE STAYS OFF.");
  WriteAt(u, 7, 1,
          state == catalogue::IndexFilesState::kMissing
              ? "The index files of this catalog are not on the disk."
              : "The index files on the disk were built for another catalog.");
  WriteAt(u, 8, 1, "Build them with item 1 first.");
  WaitForMenu(u, 10);
}

}  // namespace utility
