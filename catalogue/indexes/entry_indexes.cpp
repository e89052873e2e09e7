#include "catalogue/indexes/entry_indexes.h"

#include <cerrno>
#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/indexes/held_save.h"
#include "catalogue/state/next.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

using index_engine::FindMode;
using index_engine::IndexStatus;

std::string ErrorCodeLine(IndexStatus status) {
  return "INDEXING ERROR CODE " + console::PlainNumber(StatusNumber(status));
}

// A key that is not in its index. The engine says so with 122, or with 123
// when the place the key would have lies at the end of the index.
bool IsKeyMissing(IndexStatus status) {
  return status == IndexStatus::kKeyNotFound || status == IndexStatus::kNoMoreEntries;
}

void BlankRemovalMessageRows(Catalogue& cat) {
  for (int row = 19; row <= 22; ++row) {
    cat.screen.MoveCursor(row, 47);
    cat.screen.WriteText(std::string(32, ' '));
  }
}

void ShowCannotRemove(Catalogue& cat, IndexStatus status) {
  console::Screen& s = cat.screen;
  s.MoveCursor(19, 1);
  s.WriteLine("7270 - INDEXING PROBLEM - CAN NOT DELETE EXISTING INDEX ENTRY.");
  s.WriteLine(ErrorCodeLine(status));
  s.WriteLine();
  s.WriteText("Push any key to complete catalog changes... ");
  cat.keys.WaitAnyKey();
}

[[noreturn]] void FailAdding(Catalogue& cat, IndexStatus status) {
  // The entry is saved, and says so: its save (with the keys added so
  // far) is made before the message.
  if (SaveHeld(cat)) CommitSave(cat);
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.WriteLine("7470 - INDEXING PROBLEM - ENTRY WAS SAVED IN CATALOG, BUT NOT IN INDEX.");
  s.WriteLine();
  s.WriteLine(ErrorCodeLine(status));
  s.WriteLine();
  s.WriteText("Push any key for menu... ");
  cat.keys.WaitAnyKey();
  throw Transfer(Next::Screen(Step::kMainMenu));
}

// Whether a save keeps the index files up to date. A search that does not
// use the indexes (F7, F8, the fall-back scan) turns the working flag off
// for itself while the files stay open; a match saved there must still move
// its keys, or those indexes would no longer agree with the data.
bool KeepsIndexes(const Catalogue& cat) {
  if (cat.state.index_use) return true;
  for (index_engine::IndexHandle h : cat.indexes.handles) {
    if (h != 0) return true;
  }
  return false;
}

}  // namespace

void UpdateEntryIndexes(Catalogue& cat, double record_no, IndexUpdate update,
                        const KeyFields& old_fields, const KeyFields& new_fields) {
  if (update == IndexUpdate::kNone) return;
  if (update != IndexUpdate::kAdd) RemoveEntryKeys(cat, old_fields, record_no);
  AddEntryKeys(cat, new_fields, record_no);
  if (update == IndexUpdate::kReplaceAndRewind) RewindIndexSearch(cat);
}

void RemoveEntryKeys(Catalogue& cat, const KeyFields& old_fields, double record_no) {
  if (!KeepsIndexes(cat)) return;
  IndexState& x = cat.indexes;
  for (int i = 0; i < kIndexCount; ++i) {
    const IndexStatus status = x.engine.DeleteKey(x.handles[i], IndexKey(old_fields[i]), record_no);
    x.status = status;
    if (status == IndexStatus::kDone) continue;
    if (IsKeyMissing(status)) {
      BlankRemovalMessageRows(cat);
      continue;
    }
    ShowCannotRemove(cat, x.status);
    x.status = IndexStatus::kDone;
    return;
  }
}

void AddEntryKeys(Catalogue& cat, const KeyFields& new_fields, double record_no) {
  if (!KeepsIndexes(cat)) return;
  IndexState& x = cat.indexes;
  for (int i = 0; i < kIndexCount; ++i) {
    const std::string key = IndexKey(new_fields[i]);
    if (IsBlankKey(key)) continue;
    const IndexStatus status = x.engine.InsertKey(x.handles[i], key, record_no);
    x.status = status;
    if (status != IndexStatus::kDone) FailAdding(cat, x.status);
  }
}

void ReserveKeySpace(Catalogue& cat, const KeyFields& new_fields) {
  if (!KeepsIndexes(cat)) return;
  IndexState& x = cat.indexes;
  for (int i = 0; i < kIndexCount; ++i) {
    const std::string key = IndexKey(new_fields[i]);
    if (IsBlankKey(key)) continue;
    if (x.engine.ReserveInsert(x.handles[i], key) == IndexStatus::kIoFailure) {
      throw platform::DosError(platform::kErrDiskFull, ENOSPC);
    }
  }
}

void ReserveKeysAhead(Catalogue& cat) {
  if (!KeepsIndexes(cat)) return;
  for (index_engine::IndexHandle h : cat.indexes.handles) cat.indexes.engine.ReserveAhead(h);
}

void GiveBackKeySpace(Catalogue& cat) {
  for (index_engine::IndexHandle h : cat.indexes.handles) cat.indexes.engine.GiveBackReserved(h);
}

void RewindIndexSearch(Catalogue& cat) {
  IndexState& x = cat.indexes;
  std::string key;
  double record_no = 0;
  x.status = x.engine.FindKey(x.search_index, &key, &record_no, FindMode::kFirst);
  key = x.search_key;
  const IndexStatus found = x.engine.FindKey(x.search_index, &key, &record_no, FindMode::kExact);
  x.status = found;
  if (found == IndexStatus::kDone) {
    // Later rewinds of this search start from this very key.
    x.search_key = key;
    x.search_record_no = record_no;
  }
  x.status = x.engine.FindKey(x.search_index, &key, &record_no, FindMode::kPrevious);
}

}  // namespace catalogue
