#pragma once
// The index engine: ordered indexes of fixed-length keys, each carrying a
// record number, kept in .NDX files (B+trees of 512-byte pages). Up to 25
// files are open at once, named by handles 1 to 25. Every call returns an
// IndexStatus (kDone = 0) and never throws for a failure. All file access
// goes through the DosNames given at construction.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform { class DosNames; }

namespace index_engine {

// Caller-visible numbers: do not renumber. Any other value is the DOS
// code of a failed open or create (2 file not found, 3 path not found, 5
// access denied ...).
enum class IndexStatus : std::uint16_t {
  kDone = 0,
  kNoFreeHandle = 4,         // 25 files already open
  kFileExists = 80,          // creating a new file whose name exists
  kTooManyBuffers = 100,     // more buffers asked for than the pool has
  kNoFreeBuffer = 101,       // every pool unit is in use
  kBadFileName = 102,
  kBadLayout = 103,          // layout to create is neither 2 nor 3
  kBadHandle = 104,          // not 1..25 or not an open index
  kNegativeRecordNo = 113,
  kBadMode = 117,            // open mode above 7, or find mode out of range
  kBufferOutsidePool = 118,
  kNotAnIndex = 120,         // header fails the test, or first pages unwritable
  kExpressionTooLong = 121,
  kKeyNotFound = 122,
  kNoMoreEntries = 123,      // start or end reached, or the index is empty
  kDuplicateKey = 124,
  kBadKeyLength = 125,
  kNoPoolMemory = 126,
  kIoFailure = 127,          // a page could not be read or written
  kIndexFull = 128,          // a new page would need a number above 65,535
  kRecordNoTooLarge = 129,   // above 65,535 in layout 2, above 2^32-1 in layout 3
  kDamaged = 130,            // a page breaks the file's rules
};

// "status N: meaning", for messages and ndxtool.
std::string ToString(IndexStatus status);

using IndexHandle = int;

// Open modes; add kDeferredWrites to any of them to write changed pages only
// when their buffer is reused or the file is closed.
inline constexpr int kOpenExisting = 0;
inline constexpr int kCreateNew = 1;       // kFileExists when the name exists
inline constexpr int kCreateReplace = 2;
inline constexpr int kOpenAndEmpty = 3;
inline constexpr int kDeferredWrites = 4;

// What an index holds. Read by the creating modes, filled in by the others.
struct IndexDescription {
  int layout = 3;            // 3 (four-byte numbers) or 2 (two-byte numbers)
  bool unique = false;       // read also when opening a layout-2 file
  std::string key_expression;
  int key_length = 10;       // numeric keys: 8 in layout 3, 6 in layout 2
  int key_type = 0;          // 0 character keys; else numeric, the text width
};

enum class FindMode : int {
  kFirst = -2,
  kPrevious = -1,
  kExact = 0,   // first key beginning with the given one; "" acts as kFirst
  kNext = 1,
  kLast = 2,
  kAfter = 3,   // first key greater, passing all that begin with the given one
};

struct EngineOptions {
  // Bytes for the page pool: 63 units of 512 at most; below 4,096 bytes the
  // pool cannot be made and every call gives kNoPoolMemory.
  std::size_t pool_bytes = 32512;
  // The undo journals of write-through handles forced to the disk where
  // an update of several pages relies on them (before its first page
  // write, and its pages before the journal is emptied), so that a power
  // cut leaves the update whole or undone. Off, they guard against kills
  // and crashes of the program only, and cost no sync.
  bool synced_journals = false;
};

// A page write held by IndexEngine::HoldWrites.
struct HeldPage {
  int handle = 0;
  std::uint32_t page = 0;
  std::span<const std::uint8_t> bytes;  // 512, valid until the held writes change
};

class IndexEngine {
 public:
  explicit IndexEngine(const platform::DosNames& names, EngineOptions options = {});
  ~IndexEngine();
  IndexEngine(const IndexEngine&) = delete;
  IndexEngine& operator=(const IndexEngine&) = delete;

  // Opens (kOpenExisting, kOpenAndEmpty) or creates (kCreateNew,
  // kCreateReplace) the index named `file_name` (spaces dropped, upper case,
  // ".NDX" added when there is no dot). Opening fills *description; creating
  // reads it. kDone: *handle is 1..25, the position is before the first
  // entry. On any failure *handle is 0, no slot stays taken and a file this
  // call created is deleted again. Failures: kBadFileName, kBadMode,
  // kBadLayout, kExpressionTooLong, kBadKeyLength, kFileExists, kNoFreeHandle,
  // kNotAnIndex, DOS codes of the open or create, pool statuses.
  [[nodiscard]] IndexStatus OpenIndex(IndexHandle* handle, std::string_view file_name,
                                      int open_mode, IndexDescription* description);

  // Writes the changed header and all changed pages, closes the file, frees
  // the slot and sets *handle to 0. kBadHandle leaves *handle unchanged.
  // kIoFailure when a write failed; the file is closed all the same.
  [[nodiscard]] IndexStatus CloseIndex(IndexHandle* handle);

  // Writes the changed header and all changed pages and, when anything was
  // written since the open or the last flush, has the file's data reach
  // the disk (fdatasync). The file stays open and the position is kept.
  // kBadHandle; kIoFailure when a write or the flush failed.
  [[nodiscard]] IndexStatus FlushIndex(IndexHandle handle);

  // Moves the position by `mode`; on kDone sets *key (KeyLength characters,
  // or the text of a numeric key) and *record_no to the entry reached. On
  // any failure both stay unchanged; after kKeyNotFound the position lies in
  // front of the first greater entry (Next gives it, Previous the one before). kKeyNotFound (kExact), kNoMoreEntries,
  // kBadKeyLength (key longer than KeyLength), kBadHandle, kBadMode,
  // kDamaged, kIoFailure, pool statuses.
  [[nodiscard]] IndexStatus FindKey(IndexHandle handle, std::string* key, double* record_no,
                                    FindMode mode);

  // Adds an entry after all entries with an equal key; the fraction of
  // record_no is dropped. Failures, with the file unchanged: kBadHandle,
  // kBadKeyLength (character key not exactly KeyLength), kNegativeRecordNo,
  // kRecordNoTooLarge, kDuplicateKey (unique index), kIndexFull. kDamaged
  // and pool statuses may come after some pages were written. kIoFailure
  // comes after the whole update was made: a page whose write failed stays
  // changed in the pool and is written later (at the latest by CloseIndex).
  // Once the arguments passed their checks (kBadHandle, kBadKeyLength,
  // kNegativeRecordNo and kRecordNoTooLarge leave the position as it was),
  // the position is afterwards before the first entry, whatever the status:
  // Next gives the first entry, Previous kNoMoreEntries.
  [[nodiscard]] IndexStatus InsertKey(IndexHandle handle, std::string_view key, double record_no);

  // Takes the disk space of the pages that InsertKey of this key could add
  // (the splits it would make), so that the insert cannot then fail for
  // want of space; the file keeps its length. No space is taken beyond
  // them: ReserveAhead does that. kIoFailure when the disk has not the room
  // (nothing is then taken) or a page cannot be read; kBadHandle,
  // kBadKeyLength, kDamaged and pool statuses. The position afterwards is
  // as after InsertKey.
  [[nodiscard]] IndexStatus ReserveInsert(IndexHandle handle, std::string_view key);
  // Takes the space of the next splits' pages after what ReserveInsert
  // took, where the disk has it, so that later inserts need no call for
  // it; nothing for a bad handle or a full disk.
  void ReserveAhead(IndexHandle handle);
  // Gives back the space taken past the end of the index file; nothing for
  // a bad handle.
  void GiveBackReserved(IndexHandle handle);

  // Removes the entry with this key and record number (record_no 0: the
  // first entry with the key). kKeyNotFound when no entry has the key (or
  // none of them the record number, with a greater key after them),
  // kNoMoreEntries when the entries with the key end the index, plus the
  // failures of InsertKey. The position afterwards is as after InsertKey.
  [[nodiscard]] IndexStatus DeleteKey(IndexHandle handle, std::string_view key, double record_no);

  // Holding page writes, for a caller that journals an update's pages
  // itself and writes them only once its journal is safe: from HoldWrites
  // on, the pages that updates of write-through handles change are kept in
  // order instead of written (every write as it would have been made,
  // header rewrites included), and read back from there by every later
  // call; no undo journal is written for them. HeldWrites lists them in
  // that order. WriteHeldWrites writes them to their files in order and
  // ends the holding; when a write fails it gives kIoFailure, and that page
  // and those after it stay held (and read back) for the next
  // WriteHeldWrites. DropHeldWrites forgets the writes held since the last
  // HoldWrites, and every change they made, as though those updates had
  // never been asked for. CloseIndex and FlushIndex write every held page
  // first: a caller drops what it has not journaled before it closes.
  void HoldWrites();
  std::vector<HeldPage> HeldWrites() const;
  [[nodiscard]] IndexStatus WriteHeldWrites();
  void DropHeldWrites();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// What became of the undo journal beside an index.
struct IndexJournalRecovery {
  int error = 0;        // an errno value: the journal is kept for the next try
  bool undone = false;  // an update cut short was undone
  std::string aside;    // the journal could not be obeyed and was set aside
                        // under this host path (the index is left as it is)
  std::string problem;  // why, in a few words
};

// Undoes the update cut short that the undo journal of the index named
// `file_name` (as OpenIndex takes it) describes, and removes the journal;
// OpenIndex does the same silently, and a program that tells the user
// about a journal set aside calls this before it opens its indexes. Does
// nothing when there is no journal or no index file.
IndexJournalRecovery RecoverIndexJournal(const platform::DosNames& names, std::string_view file_name);

}  // namespace index_engine
