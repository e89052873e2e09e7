// Menu item 7: the backup, to the current drive or another one.

#include <string>

#include "catalogue/console/masks.h"
#include "utility/backup.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {

// Nothing here catches a DosError: one thrown by the backup leaves this function before the
// completion line is written.
void BackupScreen(Utility& u) {
  BeginScreen(u, " BACK UP THE CATALOG ");
  WriteAt(u, 3, 1, "Copies " + u.files.names.catalogue + "'s files and GUNCAT.KSV into a new dated folder.");
  const std::optional<std::string> drive =
      AskDrive(u, 5, "Drive for the backup, such as A: (Enter: this folder): ");
  if (!drive) return;
  WriteAt(u, 7, 1, "Copying and verifying...");
  // The copy below runs to its end before returning, so the message has to be shown first.
  u.screen.Present();
  const BackupResult r = BackUpCatalogue(u, *drive);
  WriteAt(u, 7, 1, "BACKUP COMPLETE AND VERIFIED: " + r.folder);
  // Seven files fill rows 9 to 15 and leave row at 16, so the removal line lands on 17, above the
  // prompt on 22.
  int row = 9;
  for (const std::string& f : r.files) WriteAt(u, row++, 3, f);
  if (r.removed > 0) {
    WriteAt(u, row + 1, 1,
            "Oldest backups removed:" + console::PlainNumber(static_cast<double>(r.removed)) +
                "(the last" + console::PlainNumber(kBackupsKept) + "are kept)");
  }
  WaitForMenu(u, 22);
}

}  // namespace utility
