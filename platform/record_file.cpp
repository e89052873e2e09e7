/*
 * Reads and writes fixed-length records, numbered from 1, as byte ranges of one open file. Writes
 * end in WriteAt, which either goes to the file system or, while held_ points to a list, appends
 * to that list; reads lay the listed writes over the bytes from the file, so the caller sees them
 * as made. known_length_ is a length the file is known to reach, held writes included, and not its
 * exact size.
 */
#include "platform/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_errors.h"

namespace platform {

RecordFile::~RecordFile() { Close(); }

// Any earlier file is closed first, and the new id is stored only after OpenDosFile has returned,
// so a failed open leaves the object closed.
void RecordFile::Open(const DosNames& names, std::string_view dos_name,
                      std::size_t record_length) {
  Close();
  ++*changes_;
  const FileId id = OpenDosFile(names, dos_name, Links::kFollowed);
  fs_ = &names.fs();
  id_ = id;
  length_ = record_length;
  dos_name_ = std::string(dos_name);
}

void RecordFile::Close() noexcept {
  if (id_ != 0) {
    fs_->Close(id_);
    ++*changes_;
  }
  id_ = 0;
  known_length_ = 0;
  reserved_.Forget();
  unsynced_ = false;
}

void RecordFile::Read(std::uint32_t n, std::span<std::uint8_t> out) const {
  if (out.size() != length_) throw DosError(kErrIllegalCall);
  ReadRecords(n, out);
}

void RecordFile::ReadRecords(std::uint32_t first, std::span<std::uint8_t> out) const {
  if (id_ == 0 || first == 0 || out.empty() || out.size() % length_ != 0) {
    throw DosError(kErrIllegalCall);
  }
  std::size_t got = 0;
  const std::uint64_t at = std::uint64_t{first - 1} * length_;
  int err = fs_->Read(id_, at, out.data(), out.size(), &got);
  if (err != 0) throw ErrorFromErrno(err, false);
  // Whatever lies past the end of the file reads as zeros instead of failing.
  std::memset(out.data() + got, 0, out.size() - got);
  // A read that got nothing proves nothing about the length, since the position may lie beyond the
  // end.
  if (got > 0) known_length_ = std::max(known_length_, at + got);
  if (held_ != nullptr) OverlayHeld(at, out);
}

void RecordFile::OverlayHeld(std::uint64_t at, std::span<std::uint8_t> out) const {
  // Writes are appended as they are made, so where they overlap the later one wins. With at 200
  // and 100 bytes wanted, a held write of 100 bytes at 250 gives its first 50 bytes to positions
  // 50 to 99 of out.
  for (const HeldRecordWrite& w : *held_) {
    if (w.file != this || w.offset >= at + out.size() || w.offset + w.bytes.size() <= at) continue;
    const std::uint64_t from = std::max(at, w.offset);
    const std::uint64_t to = std::min(at + out.size(), w.offset + w.bytes.size());
    std::copy(w.bytes.begin() + static_cast<std::ptrdiff_t>(from - w.offset),
              w.bytes.begin() + static_cast<std::ptrdiff_t>(to - w.offset),
              out.begin() + static_cast<std::ptrdiff_t>(from - at));
  }
}

void RecordFile::Write(std::uint32_t n, std::span<const std::uint8_t> data) {
  if (id_ == 0 || n == 0 || data.size() != length_) throw DosError(kErrIllegalCall);
  WriteAt(std::uint64_t{n - 1} * length_, data);
}

void RecordFile::WriteRecords(std::uint32_t first, std::span<const std::uint8_t> data) {
  if (id_ == 0 || first == 0 || data.empty() || data.size() % length_ != 0) {
    throw DosError(kErrIllegalCall);
  }
  WriteAt(std::uint64_t{first - 1} * length_, data);
}

void RecordFile::WritePart(std::uint32_t n, std::size_t offset, std::span<const std::uint8_t> part) {
  if (id_ == 0 || n == 0 || offset + part.size() > length_) throw DosError(kErrIllegalCall);
  const std::uint64_t at = std::uint64_t{n - 1} * length_;
  // With records of 100 bytes, part of record 3 is written directly once the file is known to
  // reach byte 300. Otherwise the record is read, zero-filled past the end, and written whole, so
  // that the file does not end partway through it.
  if (at + length_ <= known_length_) {
    WriteAt(at + offset, part);
    return;
  }
  std::vector<std::uint8_t> record(length_);
  Read(n, record);
  std::copy(part.begin(), part.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
  Write(n, record);
}

void RecordFile::WriteAt(std::uint64_t at, std::span<const std::uint8_t> bytes) {
  ++*changes_;
  unsynced_ = true;
  if (held_ != nullptr) {
    held_->push_back({this, at, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    known_length_ = std::max(known_length_, at + bytes.size());
    return;
  }
  int err = fs_->Write(id_, at, bytes.data(), bytes.size());
  if (err != 0) {
    // A write cut back may have given up space and bytes past the old end.
    reserved_.Forget();
    known_length_ = 0;
    throw ErrorFromErrno(err, false);
  }
  known_length_ = std::max(known_length_, at + bytes.size());
}

void RecordFile::Unhold(bool dropped) {
  held_ = nullptr;
  // What was learnt of the length counted the forgotten writes.
  if (dropped) known_length_ = 0;
  ++*changes_;
}

void RecordFile::MakeHeldWrite(const HeldRecordWrite& write) {
  // held_ must be null here, or WriteAt would put the write on the list again instead of making
  // it.
  if (write.file != this || held_ != nullptr) throw DosError(kErrIllegalCall);
  WriteAt(write.offset, write.bytes);
}

void RecordFile::Reserve(std::uint32_t n) {
  if (id_ == 0 || n == 0) throw DosError(kErrIllegalCall);
  int err = reserved_.Take(*fs_, id_, std::uint64_t{n - 1} * length_, length_, 0);
  if (err != 0) throw DosError(ErrorNumberFromErrno(err, false));
}

void RecordFile::GiveBackReserved() noexcept {
  if (id_ != 0) (void)reserved_.GiveBack(*fs_, id_);
}

void RecordFile::ReserveAhead() noexcept {
  if (id_ != 0) (void)reserved_.TakeAhead(*fs_, id_, kReserveAhead);
}

void RecordFile::Sync() {
  if (id_ == 0) return;
  int err = fs_->Sync(id_);
  if (err != 0) throw ErrorFromErrno(err, false);
  unsynced_ = false;
}

std::uint32_t RecordFile::RecordCount() const {
  if (id_ == 0) throw DosError(kErrIllegalCall);
  std::uint64_t size = 0;
  int err = fs_->Size(id_, &size);
  if (err != 0) throw ErrorFromErrno(err, false);
  // Rounded up, so a partial last record counts: 250 bytes in records of 100 make 3.
  return static_cast<std::uint32_t>((size + length_ - 1) / length_);
}

}  // namespace platform
