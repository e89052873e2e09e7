#include "catalogue/startup/close_everything.h"

#include "catalogue/indexes/held_save.h"
#include "catalogue/indexes/index_files.h"
#include "platform/dos_errors.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept {
  if (SaveHeld(cat)) AbandonSave(cat);
  bool flushed = CloseIndexes(cat);
  try {
    cat.files.FlushWritten();
  } catch (const platform::DosError&) {
    flushed = false;
  }
  cat.files.CloseAll();
  // Saves not known to be on the disk in place are written again from the
  // journal by the next start.
  if (!flushed) cat.files.journal().MarkUnwritten();
  cat.files.journal().Close();
}

void FlushWrittenFiles(Catalogue& cat) { Checkpoint(cat); }

}  // namespace catalogue
