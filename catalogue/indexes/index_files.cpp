#include "catalogue/indexes/index_files.h"

#include <string>

#include "catalogue/files/index_names.h"

namespace catalogue {
namespace {

using index_engine::IndexStatus;

// The DOS code of a file that is not there.
constexpr IndexStatus kFileNotFound{2};

void ShowIndexOff(Catalogue& cat) {
  cat.screen.MoveCursor(25, 1);
  cat.screen.WriteText(" THE INDEX IS OFF... ");
}

void ShowCannotUseIndexes(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.MoveCursor(22, 1);
  s.WriteLine("CAN'T USE and/or FIND THE INDEXES");
  s.WriteLine();
  s.WriteLine("GO TO THE UTILITIES AND EITHER TURN ON");
  s.WriteLine();
  s.WriteLine("THE INDEX FEATURE OR REBUILD YOUR INDEXES.");
  s.WriteLine();
  s.WriteLine();
  s.WriteText("Push any key to continue... ");
  cat.keys.WaitAnyKey();
}

void ShowFilenameScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.MoveCursor(5, 1);
  s.WriteLine("You are using filename: " + cat.files.names.data);
  s.WriteLine();
  s.WriteLine("Numbers may not be used in a filename.");
  s.WriteLine();
  s.WriteText("Push any key for menu... ");
  cat.keys.WaitAnyKey();
}

// Opens one index file. An index that UTILITY made for another catalogue
// (whose name shares its first six characters with this one's) is closed
// again and reported as missing, so that this catalogue's saves never reach
// the other's indexes.
IndexStatus OpenOne(Catalogue& cat, int i) {
  IndexState& x = cat.indexes;
  index_engine::IndexDescription description;
  IndexStatus status = x.engine.OpenIndex(&x.handles[i], x.names[i], index_engine::kOpenExisting,
                                          &description);
  if (status == IndexStatus::kDone &&
      NamesAnotherDataFile(description.key_expression, cat.files.names.data)) {
    (void)x.engine.CloseIndex(&x.handles[i]);
    return kFileNotFound;
  }
  return status;
}

}  // namespace

void OpenIndexes(Catalogue& cat) {
  if (!cat.state.index_use) return;
  for (int i = 0; i < kIndexCount; ++i) {
    const IndexStatus status = OpenOne(cat, i);
    cat.indexes.status = status;
    if (status == IndexStatus::kDone) continue;
    if (status == kFileNotFound) {
      ShowIndexOff(cat);
      cat.state.index_use = false;
      // Nothing uses the indexes for the rest of the run: let go of the
      // files already open.
      CloseIndexes(cat);
    } else {
      ShowCannotUseIndexes(cat);
    }
    return;
  }
}

bool CloseIndexes(Catalogue& cat) noexcept {
  IndexState& x = cat.indexes;
  bool flushed = true;
  for (index_engine::IndexHandle& h : x.handles) {
    if (h != 0) {
      flushed = x.engine.FlushIndex(h) == IndexStatus::kDone && flushed;
      flushed = x.engine.CloseIndex(&h) == IndexStatus::kDone && flushed;
    }
    h = 0;
  }
  return flushed;
}

std::optional<Next> ReopenIndexes(Catalogue& cat) {
  CloseIndexes(cat);
  std::optional<IndexNames> names = DeriveIndexNames(cat.files.names.data);
  if (!names) {
    ShowFilenameScreen(cat);
    return Next::Screen(Step::kChangeCatalogueName);
  }
  cat.indexes.names = *names;
  OpenIndexes(cat);
  return std::nullopt;
}

}  // namespace catalogue
