#pragma once
// Journal files on the disk, in the layout of journal_format.h: reading
// one back within its kind's limits, setting aside one that must not be
// obeyed, and writing one that records are appended to (the undo journals
// of the indexes and the save journal).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/journal_format.h"

namespace platform {

// Reads the whole journal at path into *bytes, unless it is longer than
// `max_bytes`, which sets *too_long and reads nothing. 0 or an errno value
// (ENOENT when there is no file).
int ReadJournalFile(FileSystem& fs, const std::string& path, std::uint64_t max_bytes,
                    std::vector<std::uint8_t>* bytes, bool* too_long);

// Removes a journal whose work is done: it is first cut to nothing and
// that is forced to the disk, so that a removal a power cut takes back
// brings back an empty file, never one that could be obeyed again. 0 or an
// errno value.
int RetireJournal(FileSystem& fs, const std::string& path);

// The suffix a journal that must not be obeyed is kept under.
inline constexpr std::string_view kSetAsideSuffix = ".DAMAGED";

// Renames the journal at path to path + ".DAMAGED" (".DAMAGED2", ... when
// that is taken, up to ".DAMAGED99"), so that it is kept for the user to
// look at and never found as a journal again, and forces the rename to the
// disk. *aside receives the new path. 0 or an errno value (EEXIST when
// every name is taken).
int SetAsideJournal(FileSystem& fs, const std::string& path, std::string* aside);

// A journal that records are appended to. It is written in place: emptying
// it writes a header of a new generation over the old one, so that the
// records behind it no longer count, and the next records overwrite them.
// A journal made with `growth` is lengthened by that many zero bytes at a
// time, ahead of its records, so that most appends change no file length
// and their sync writes only data.
class JournalFile {
 public:
  JournalFile() = default;
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Makes the journal at path afresh (a file of that name is emptied),
  // with its header. 0 or an errno value; on a failure nothing is open.
  int Create(FileSystem& fs, const std::string& path, JournalKind kind, std::uint64_t growth = 0);
  bool is_open() const { return id_ != 0; }
  const std::string& path() const { return path_; }
  FileId id() const { return id_; }

  // Adds a record to those the next Write puts after the last.
  void Add(std::uint16_t type, std::span<const std::uint8_t> payload);
  // Writes the records added since the last Write, with one write. On a
  // failure they do not count, and the next records take their place.
  int Write();
  int Append(std::uint16_t type, std::span<const std::uint8_t> payload) {
    Add(type, payload);
    return Write();
  }
  // Takes the disk space of the file's first `bytes` bytes, so that
  // records written there cannot fail for want of it; the length stays.
  int Reserve(std::uint64_t bytes) { return fs_->Reserve(id_, 0, bytes); }
  // Takes back the records of the last Write (they are not known to be on
  // the disk): the next Write puts its records in their place.
  void Unwrite();
  // Forces what was written to the disk; the first time after Create,
  // also the journal's name in its folder.
  int Sync();
  // The header of the next generation; the records written so far no
  // longer count.
  int Empty();
  // The records appended since the journal was made or last emptied.
  std::uint32_t records() const { return written_sequence_ - 1; }
  std::uint64_t end() const { return end_; }

  // Closes the journal, removing its file when `remove`. Never fails: a
  // journal that cannot be removed is found again, and recovered or
  // passed over, by the next open.
  void Close(bool remove) noexcept;

 private:
  FileSystem* fs_ = nullptr;
  FileId id_ = 0;
  std::string path_;
  JournalKind kind_ = JournalKind::kSave;
  std::uint64_t growth_ = 0;
  bool name_synced_ = false;
  std::uint32_t generation_ = 1;
  std::uint32_t sequence_ = 1;  // of the next record added
  std::uint32_t written_sequence_ = 1;  // of the first record not yet written
  std::uint32_t last_sequence_ = 1;     // of the first record of the last Write
  std::uint64_t end_ = 0;
  std::uint64_t last_end_ = 0;  // where the last Write began
  std::uint64_t length_ = 0;    // of the file
  std::vector<std::uint8_t> buffer_;
};

}  // namespace platform
