/*
 * Closes the indexes before the channels, letting no exception out, and flushes in the opposite
 * order.
 */
#include "catalogue/startup/close_everything.h"

#include "catalogue/indexes/index_files.h"
#include "platform/dos_errors.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept {
  CloseIndexes(cat);
  cat.files.FlushAndCloseAll();
}

void FlushWrittenFiles(Catalogue& cat) {
  cat.files.FlushWritten();
  for (index_engine::IndexHandle h : cat.indexes.handles) {
    // A handle of 0 is skipped; the first failed flush throws, leaving later indexes unflushed.
    if (h != 0 && cat.indexes.engine.FlushIndex(h) != index_engine::IndexStatus::kDone) {
      throw platform::DosError(platform::kErrDeviceIo);
    }
  }
}

}  // namespace catalogue
