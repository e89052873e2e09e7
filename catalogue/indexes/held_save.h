#pragma once
// A save's writes held until the save journal holds them all
// (catalogue/files/save_journal.h): the writes through the catalogue's
// record files and the page writes of its indexes are kept, in the order
// made, while the save runs; its commit puts them in the journal as one
// save, forced to the disk, and only then makes them in place, in that
// order. A save that fails before its commit writes nothing at all.
//
//   HeldSave save(cat);   // holding starts
//   ... the save's writes, as they have always been made ...
//   save.Commit();        // journal, then the files; throws DosError
//
// A save that leaves before Commit (a failure thrown) is abandoned.

#include "catalogue/state/catalogue.h"

namespace catalogue {

// Starts holding the writes of a save.
void BeginSave(Catalogue& cat);
bool SaveHeld(const Catalogue& cat);
// Journals the held writes as one save and makes them in place. Throws
// DosError: before the journal holds the save, nothing of it is written;
// after, the writes in place that failed are made again from the journal
// by the next start-up pass. A journal that saves made with no wait for a
// key between them (CheckpointWhenDue) have grown past 3 MiB is emptied
// here, after a flush of every file (Checkpoint), so that it never grows
// past what recovery reads.
void CommitSave(Catalogue& cat);
// Forgets the held writes of a save that failed before its commit, and
// every change they made to the indexes.
void AbandonSave(Catalogue& cat) noexcept;

class HeldSave {
 public:
  explicit HeldSave(Catalogue& cat) : cat_(cat) { BeginSave(cat); }
  ~HeldSave() {
    if (SaveHeld(cat_)) AbandonSave(cat_);
  }
  HeldSave(const HeldSave&) = delete;
  HeldSave& operator=(const HeldSave&) = delete;
  void Commit() { CommitSave(cat_); }

 private:
  Catalogue& cat_;
};

// A flush point: every file written since the last one reaches the disk
// (the record files and the open index files), and then the save journal,
// whose saves are now all in place, is emptied. Throws DosError; the
// journal then stays as it was. A journal whose writes in place failed is
// left for the next start-up pass to write again.
void Checkpoint(Catalogue& cat);
// The Checkpoint of a journal grown past 1 MiB, called as the entry
// screens wait for a key, so that however long they run the journal stays
// short and no save pays for the flush.
void CheckpointWhenDue(Catalogue& cat);

}  // namespace catalogue
