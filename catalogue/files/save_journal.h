#pragma once
// The save journal: every write of a save (a new or edited entry, a
// deletion or its taking back, the entry count, the field labels) and of
// the index pages it changes, kept in one record that is forced to the
// disk before any of those writes is made in place. A save is so all or
// nothing, and on the disk once its screen goes on: a kill or a power cut
// before the record was whole leaves every file as before the save, and
// after it, the next start writes the save again from the journal (as
// often as it is stopped: each write puts the same bytes in the same
// place). The writes in place are made in the order the save made them and
// forced to the disk only at the flush points (the main menu, the end);
// the journal is then emptied, forced to the disk, before anything else
// writes the files.
//
// The file is the catalogue's lock name with the extension SAV (GUNSXX.SAV
// beside GUNS.DAT), so that the catalogues that share a lock and index
// files share it, and ndxtool finds it from an index's name. It is in the
// common journal layout (platform/journal.md, kind 4), one record per save
// (type 1):
//   OFFSET SIZE DESCRIPTION
//   0      2+n  the data file name of the catalogue the save is of (a
//               length, then the name): the same lock as the journal's
//   ...         the writes, in the order made, each:
//     0    1    file: 0 DataFile, 1 DetailFile, 2 AcquisitionFile,
//               3 ControlFile, 4 to 6 the indexes 01 to 03
//     1    1    reserved, 0
//     2    4    record number from 1, or page number from 0
//     6    2    offset in the record or page
//     8    2    length, from 1 to the rest of the record or page
//     10   ...  the bytes
// A record number stays below the entry limit and within one more per save
// of the catalogue's size (the entry count, or the records its files hold);
// a page number below 65,536; a control file record below 16. Every record
// of the journal is checked before any write is made; a journal that
// breaks a rule is set aside and never obeyed.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/journal_notice.h"
#include "platform/dos_names.h"
#include "platform/journal_file.h"

namespace catalogue {

// The files a save writes, as the journal numbers them.
enum class SavedFile : std::uint8_t {
  kData = 0,
  kDetail = 1,
  kAcquisition = 2,
  kControl = 3,
  kIndex1 = 4,  // then kIndex1 + 1, kIndex1 + 2
};
inline constexpr int kSavedFileCount = 7;

struct SavedWrite {
  SavedFile file = SavedFile::kData;
  std::uint32_t number = 0;  // record number from 1, page number from 0
  std::uint16_t within = 0;  // offset in the record or page
  std::span<const std::uint8_t> bytes;
};

// "GUNSXX.SAV" for "GUNS.DAT", "B:ARMSXX.SAV" for "B:ARMS.DAT".
std::string SaveJournalName(std::string_view data_file_name);

// The save journal of the catalogue a program holds: made by the first
// save after the catalogue was opened, kept until it is let go.
class SaveJournal {
 public:
  // Makes one save of the catalogue of `data_file_name` safe: its writes
  // in one record, forced to the disk (with the journal's name, when this
  // save made the file). Throws DosError; nothing of the save then counts.
  void Commit(const platform::DosNames& names, std::string_view data_file_name,
              std::span<const SavedWrite> writes);
  // A save's writes in place failed part-way: the journal must be
  // written again into the files (RecoverSaveJournal) before it is emptied.
  void MarkUnwritten() { unwritten_ = true; }
  bool unwritten() const { return unwritten_; }

  bool is_open() const { return file_.is_open(); }
  // Saves are in the journal that are not yet forced to the disk in place.
  bool holds_saves() const { return file_.is_open() && file_.records() > 0; }
  std::uint64_t size() const { return file_.end(); }

  // Every save's writes are in place and forced to the disk: the journal
  // is emptied, and that forced to the disk too. Throws DosError.
  void Empty();
  // Empties the journal (when nothing is left unwritten) and closes it,
  // removing its file; one that cannot be emptied is closed and left for
  // the next start to write again. Never throws.
  void Close() noexcept;

 private:
  platform::JournalFile file_;
  bool unwritten_ = false;
  // The record of the save being committed, its room kept for the next.
  platform::PayloadWriter record_;
};

// What the bytes of a save journal ask for.
struct SavePlan {
  enum class Verdict { kNothing, kWrite, kDamaged } verdict = Verdict::kNothing;
  std::string problem;  // kDamaged
  struct Save {
    std::string data_file_name;  // of the catalogue the save is of
    std::vector<SavedWrite> writes;  // in order, pointing into the bytes read
  };
  std::vector<Save> saves;
};

// The size of a catalogue before the journal's saves, which bounds the
// record numbers they may write.
struct CatalogueSize {
  std::uint64_t entries = 0;  // the larger of the entry count and the records its files hold
};
using CatalogueSizeOf = std::function<CatalogueSize(std::string_view data_file_name)>;

// Reads, from its bytes, the save journal found for the catalogue of
// `data_file_name`: each save must be of that catalogue or of one that
// shares its lock (and so its journal).
SavePlan ReadSaveJournal(std::span<const std::uint8_t> bytes, std::string_view data_file_name,
                         const CatalogueSizeOf& size_of);

// Writes again the saves that the save journal of the catalogue of
// `data_file_name` holds, into the files of the catalogue they are of (a
// missing record file is made, a missing index is not), forces them to
// the disk and removes the journal; a journal that cannot be obeyed is set aside and named in
// *notices. Runs before anything of the catalogue is read, with the
// catalogue locked and none of its files open. Throws DosError for a
// failure of the disk, leaving the journal for the next try.
void RecoverSaveJournal(const platform::DosNames& names, std::string_view data_file_name,
                        JournalNotices* notices);

}  // namespace catalogue
