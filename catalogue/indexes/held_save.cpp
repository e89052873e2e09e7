#include "catalogue/indexes/held_save.h"

#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// Past this size the journal is emptied at the next wait for a key, so
// that it stays small to write again however long the entry screens run;
// past the second, by the save that grew it.
constexpr std::uint64_t kJournalCheckpoint = 1024 * 1024;
constexpr std::uint64_t kJournalMustEmpty = 3 * 1024 * 1024;

}  // namespace

void BeginSave(Catalogue& cat) {
  cat.files.HoldWrites();
  cat.indexes.engine.HoldWrites();
}

bool SaveHeld(const Catalogue& cat) { return cat.files.holding(); }

void CommitSave(Catalogue& cat) {
  std::vector<SavedWrite> writes = cat.files.HeldWrites();
  const std::vector<index_engine::HeldPage> pages = cat.indexes.engine.HeldWrites();
  for (const index_engine::HeldPage& p : pages) {
    for (int i = 0; i < kIndexCount; ++i) {
      if (p.handle != cat.indexes.handles[static_cast<std::size_t>(i)]) continue;
      writes.push_back({static_cast<SavedFile>(static_cast<int>(SavedFile::kIndex1) + i), p.page, 0, p.bytes});
    }
  }
  SaveJournal& journal = cat.files.journal();
  if (!writes.empty()) journal.Commit(cat.files.dos_names(), cat.files.names.data, writes);
  // The save now counts: whatever fails below is made again from the
  // journal.
  try {
    cat.files.WriteHeldWrites();
  } catch (const platform::DosError&) {
    journal.MarkUnwritten();
    (void)cat.indexes.engine.WriteHeldWrites();
    throw;
  }
  if (cat.indexes.engine.WriteHeldWrites() != index_engine::IndexStatus::kDone) {
    journal.MarkUnwritten();
    throw platform::DosError(platform::kErrDeviceIo);
  }
  if (journal.size() > kJournalMustEmpty) Checkpoint(cat);
}

void AbandonSave(Catalogue& cat) noexcept {
  cat.files.DropHeldWrites();
  cat.indexes.engine.DropHeldWrites();
}

void Checkpoint(Catalogue& cat) {
  cat.files.FlushWritten();
  for (index_engine::IndexHandle h : cat.indexes.handles) {
    if (h != 0 && cat.indexes.engine.FlushIndex(h) != index_engine::IndexStatus::kDone) {
      throw platform::DosError(platform::kErrDeviceIo);
    }
  }
  if (!cat.files.journal().unwritten()) cat.files.journal().Empty();
}

void CheckpointWhenDue(Catalogue& cat) {
  if (cat.files.journal().size() > kJournalCheckpoint && !cat.files.journal().unwritten()) Checkpoint(cat);
}

}  // namespace catalogue
