#include "catalogue/startup/close_everything.h"

#include "catalogue/indexes/index_files.h"
#include "platform/dos_errors.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept {
  // Nothing is left to report a failure to on the way out.
  try {
    cat.files.FlushWritten();
  } catch (const platform::DosError&) {
  }
  CloseIndexes(cat);
  cat.files.CloseAll();
}

void FlushWrittenFiles(Catalogue& cat) {
  cat.files.FlushWritten();
  for (index_engine::IndexHandle h : cat.indexes.handles) {
    if (h != 0 && cat.indexes.engine.FlushIndex(h) != index_engine::IndexStatus::kDone) {
      throw platform::DosError(platform::kErrDeviceIo);
    }
  }
}

}  // namespace catalogue
