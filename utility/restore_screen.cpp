// Menu item R: the restore from a backup. The backups of a drive are listed
// newest first, one is chosen, the user is asked again, then it is restored.

#include <algorithm>
#include <cstdio>
#include <string>

#include "catalogue/console/masks.h"
#include "utility/restore.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr std::size_t kListed = 10;  // keys 1 to 9 and 0
// The ten lines of a full list fill rows 8 to 17, with the heading on row 7 above and the key
// prompt on row 19 below.
constexpr int kListRow = 8;

// Holds only for i below kListed: 0 gives '1', 8 gives '9', and 9 wraps to '0'.
char KeyOf(std::size_t i) { return i == 9 ? '0' : static_cast<char>('1' + i); }

std::string ListLine(std::size_t i, const FoundBackup& b) {
  char line[96];
  // The cast matches %llu whatever type std::uint64_t is on the platform.
  std::snprintf(line, sizeof line, " <%c> %-14s %-10s %7.0f %11llu  ", KeyOf(i), b.folder.c_str(),
                b.date.c_str(), b.entries, static_cast<unsigned long long>(b.bytes));
  std::string text = line;
  // The order matters: a damaged backup and another catalogue's also have verified false, so that
  // test comes last.
  if (!b.damage.empty()) {
    text += "DAMAGED: " + b.damage;
  } else if (!b.owner.empty()) {
    text += "BACKUP OF " + b.owner;
  } else if (!b.verified) {
    text += "UNVERIFIED: NO MANIFEST";
  }
  return text.substr(0, 79);
}

}  // namespace

void RestoreScreen(Utility& u) {
  BeginScreen(u, " RESTORE THE CATALOG ");
  WriteAt(u, 3, 1, "Puts a backup of " + u.files.names.catalogue +
                       " in its place; the catalog is backed up first.");
  const std::optional<std::string> drive =
      AskDrive(u, 5, "Drive of the backups, such as A: (Enter: this folder): ");
  if (!drive) return;
  WriteAt(u, kListRow, 1, "Checking the backups against their manifests...");
  // FindBackups reads every listed file for its digest, which can take a while, so the message is
  // shown first.
  u.screen.Present();
  const std::vector<FoundBackup> found = FindBackups(u, *drive);
  WriteAt(u, kListRow, 1, std::string(79, ' '));
  if (found.empty()) {
    WriteAt(u, kListRow, 1, "NO BACKUPS FOUND.");
    WaitForMenu(u, 22);
    return;
  }
  WriteAt(u, kListRow - 1, 1, "     FOLDER         DATE       ENTRIES       BYTES");
  // With more than ten backups the oldest are left out, as the list runs newest first.
  const std::size_t listed = std::min(found.size(), kListed);
  std::string keys;
  for (std::size_t i = 0; i < listed; ++i) {
    WriteAt(u, kListRow + static_cast<int>(i), 1, ListLine(i, found[i]));
    keys += KeyOf(i);
  }
  const FoundBackup* chosen = nullptr;
  while (!chosen) {
    const std::optional<char> key = AskKey(u, 19, "Restore which backup? (Esc: none) ", keys);
    if (!key) return;
    // The keys were added in list order, so a key's position is the backup's index: '0' as tenth
    // key gives found[9].
    const FoundBackup& b = found[keys.find(*key)];
    if (b.Restorable()) {
      chosen = &b;
    } else if (!b.damage.empty()) {
      WriteAt(u, 20, 1, "THAT BACKUP IS DAMAGED AND CANNOT BE RESTORED.");
    } else {
      WriteAt(u, 20, 1, (RefusalOf(u, b) + ".").substr(0, 79));
    }
  }
  // Clears a refusal left by an earlier choice, since the question uses the same row.
  WriteAt(u, 20, 1, std::string(79, ' '));
  const std::optional<char> sure =
      AskKey(u, 20, "Replace the catalog by the backup " + chosen->folder + "? (Y/N) ", "YN");
  if (!sure || *sure != 'Y') return;
  WriteAt(u, 21, 1, "Backing up and restoring...");
  u.screen.Present();
  // The backup is examined again and its copies' digests are compared with the manifest, so one
  // listed as restorable can still be refused here.
  const RestoreResult r = RestoreBackup(u, chosen->folder);
  WriteAt(u, 21, 1, std::string(79, ' '));
  if (!r.refused.empty()) {
    WriteAt(u, 21, 1, "CANNOT BE RESTORED: " + r.refused);
  } else {
    const std::string before = r.saved_to.empty() ? "RESTORED. The catalog had no files to back up first"
                                                  : "RESTORED. The catalog before it is the backup " + r.saved_to;
    WriteAt(u, 21, 1, before + (r.indexes_rebuilt ? "; indexes rebuilt." : "."));
  }
  WaitForMenu(u, 23);
}

}  // namespace utility
