#pragma once
// A file of fixed-length records, addressed by record number from 1.
//
//   record n occupies bytes (n - 1) * length .. n * length - 1
//
// A record that lies past the end of the file (wholly or in part) reads as
// zero bytes for the missing part; a write past the end extends the file,
// and one that fails leaves its length as it was, so a record is written
// whole or not at all.
// Every failure is thrown as DosError with the program's error number.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/space_reservation.h"

namespace platform {

class RecordFile;

// A write that a held file kept instead of making it (see RecordFile::Hold).
struct HeldRecordWrite {
  const RecordFile* file = nullptr;
  std::uint64_t offset = 0;  // in bytes, inside one record
  std::vector<std::uint8_t> bytes;
};
using HeldRecordWrites = std::vector<HeldRecordWrite>;

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the DOS-named file for reading and writing, creating it empty when
  // it is missing; the name may be a link (record files are the
  // catalogue's own). Closes whatever this object held first.
  void Open(const DosNames& names, std::string_view dos_name,
            std::size_t record_length);
  // Closes the file; does nothing when none is open. Never throws.
  void Close() noexcept;

  bool is_open() const { return id_ != 0; }
  std::size_t record_length() const { return length_; }
  const std::string& dos_name() const { return dos_name_; }

  // Reads record n (n >= 1) into out, which must hold record_length bytes.
  void Read(std::uint32_t n, std::span<std::uint8_t> out) const;
  // Reads records first, first + 1, ... into out, which holds a whole
  // number of records, with one call of the file system; what lies past
  // the end reads as zeros.
  void ReadRecords(std::uint32_t first, std::span<std::uint8_t> out) const;
  // Writes record n (n >= 1) from data, which holds record_length bytes.
  void Write(std::uint32_t n, std::span<const std::uint8_t> data);
  // Writes records first, first + 1, ... from data, which holds a whole
  // number of records, with one call of the file system.
  void WriteRecords(std::uint32_t first, std::span<const std::uint8_t> data);
  // Writes `part` at `offset` within record n and leaves the record's other
  // bytes as they are: one write of those bytes alone when the file is
  // known to hold the whole record (from what was read and written since
  // the open), else the record read, changed and written whole, so that
  // the file never ends inside a record. (What was learnt holds while no
  // other handle shortens the file, which the catalogue's lock ensures.)
  void WritePart(std::uint32_t n, std::size_t offset, std::span<const std::uint8_t> part);
  // Takes the disk space of record n (n >= 1), so that writing it later
  // cannot fail for want of space; the file keeps its length until the
  // record is written. A full disk throws here and changes nothing.
  void Reserve(std::uint32_t n);
  // Then takes the next kReserveAhead bytes after it where the disk has
  // them, so that the records that follow cost no call to Reserve; never
  // fails (without them, the next Reserve takes its own).
  void ReserveAhead() noexcept;
  // Gives back the space reserved past the file's end; never fails.
  void GiveBackReserved() noexcept;
  static constexpr std::uint64_t kReserveAhead = 64 * 1024;
  // The number of whole or partial records the file holds.
  std::uint32_t RecordCount() const;

  // A count that goes up with every write, open and close, so that a copy
  // of records read earlier can tell it may be stale. Files that share a
  // counter (CountChangesIn) make every copy of any of them stale together.
  std::uint64_t changes() const { return *changes_; }
  void CountChangesIn(std::uint64_t* counter) { changes_ = counter; }

  // Holding writes, for a caller that journals them before they are made:
  // from Hold on, every write is appended to *held (files that share one
  // list keep the order of their writes) instead of made, and every read
  // sees the held writes as though they were made. Unhold ends the
  // holding (`dropped`: the writes not made are forgotten); MakeHeldWrite
  // then makes one of them.
  void Hold(HeldRecordWrites* held) { held_ = held; }
  void Unhold(bool dropped);
  void MakeHeldWrite(const HeldRecordWrite& write);

  // True when records were written since the open or the last Sync.
  bool unsynced() const { return unsynced_; }
  // Has the file's data reach the disk (fdatasync); does nothing when none
  // is open.
  void Sync();

 private:
  // Writes bytes at a byte offset, counting the change; held, keeps them.
  void WriteAt(std::uint64_t at, std::span<const std::uint8_t> bytes);
  // Puts the held writes of this file that overlap bytes at .. at + size
  // into `out`, which holds those bytes as read.
  void OverlayHeld(std::uint64_t at, std::span<std::uint8_t> out) const;

  FileSystem* fs_ = nullptr;
  FileId id_ = 0;
  std::size_t length_ = 0;
  std::string dos_name_;
  std::uint64_t own_changes_ = 0;
  std::uint64_t* changes_ = &own_changes_;
  bool unsynced_ = false;
  // The file holds at least these bytes: learnt from every read and write.
  mutable std::uint64_t known_length_ = 0;
  SpaceReservation reserved_;
  HeldRecordWrites* held_ = nullptr;
};

}  // namespace platform
