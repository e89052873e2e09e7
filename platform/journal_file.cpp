/*
 * Reads, retires and sets aside journal files, and appends records to an open one, with all disk
 * access going through a FileSystem and errno values handed back. Records gather in a buffer on
 * Add, reach the file on Write and are forced to the disk by Sync. The object tracks where the
 * next record goes, which may lie well before the end of the file. Create must succeed before
 * records are written.
 */
#include "platform/journal_file.h"

#include <algorithm>
#include <cerrno>

namespace platform {

int ReadJournalFile(FileSystem& fs, const std::string& path, std::uint64_t max_bytes,
                    std::vector<std::uint8_t>* bytes, bool* too_long) {
  *too_long = false;
  bytes->clear();
  FileId id = 0;
  if (int err = fs.Open(path, OpenHow::kExisting, false, &id); err != 0) return err;
  std::uint64_t size = 0;
  int err = fs.Size(id, &size);
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (err == 0 && size > max_bytes) {
    *too_long = true;
  } else if (err == 0) {
    bytes->resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    err = fs.Read(id, 0, bytes->data(), bytes->size(), &got);
    // Keeps only the bytes the read delivered, which may be fewer than the size asked for.
    bytes->resize(got);
  }
  fs.Close(id);
  return err;
}

int RetireJournal(FileSystem& fs, const std::string& path) {
  FileId id = 0;
  // A journal that is not there already counts as retired.
  if (int err = fs.Open(path, OpenHow::kExisting, true, &id); err != 0) return err == ENOENT ? 0 : err;
  int err = fs.Truncate(id, 0);
  if (err == 0) err = fs.Sync(id);
  fs.Close(id);
  return err != 0 ? err : fs.Remove(path);
}

int SetAsideJournal(FileSystem& fs, const std::string& path, std::string* aside) {
  for (int n = 1; n <= 99; ++n) {
    const std::string name = path + std::string(kSetAsideSuffix) + (n == 1 ? "" : std::to_string(n));
    bool taken = false;
    if (int err = fs.Exists(name, &taken); err != 0) return err;
    if (taken) continue;
    if (int err = fs.Rename(path, name); err != 0) return err;
    *aside = name;
    // The rename has happened by now, so *aside is set even when this sync returns an error.
    return fs.SyncFolder(FolderOf(path));
  }
  return EEXIST;
}

JournalFile::~JournalFile() {
  if (id_ != 0) fs_->Close(id_);
}

int JournalFile::Create(FileSystem& fs, const std::string& path, JournalKind kind,
                        std::uint64_t growth) {
  Close(false);
  FileId id = 0;
  if (int err = fs.Open(path, OpenHow::kCreateIfMissing, true, &id); err != 0) return err;
  const std::vector<std::uint8_t> header = JournalHeader(kind, 1);
  // The cut matters because generations start at 1 again: old records of generation 1 left behind
  // the new header could be read as its own.
  int err = fs.Truncate(id, 0);
  if (err == 0) err = fs.Write(id, 0, header.data(), header.size());
  if (err != 0) {
    fs.Close(id);
    return err;
  }
  // The members change only once the header is written, so a failure above leaves id_ at 0 and the
  // object closed.
  fs_ = &fs;
  id_ = id;
  path_ = path;
  kind_ = kind;
  growth_ = growth;
  name_synced_ = false;
  generation_ = 1;
  sequence_ = written_sequence_ = last_sequence_ = 1;
  buffer_.clear();
  end_ = last_end_ = length_ = header.size();
  return 0;
}

void JournalFile::Add(std::uint16_t type, std::span<const std::uint8_t> payload) {
  AppendJournalRecord(generation_, sequence_++, type, payload, &buffer_);
}

int JournalFile::Write() {
  // The zeros that lengthen the file go with the records, in the same write.
  const std::size_t records = buffer_.size();
  const std::uint64_t records_end = end_ + records;
  // With end_ and length_ at 32, growth 4096 and 50 bytes of records, the buffer becomes 4096
  // bytes, the last 4046 of them zeros. Then end_ is 82 and length_ 4128, and a next 50 bytes fit
  // without growing the file. A reader stops at the zeros, since a record length of 0 is too
  // small.
  if (growth_ > 0 && records_end > length_) {
    buffer_.resize(static_cast<std::size_t>(std::max(records_end, length_ + growth_) - end_), 0);
  }
  int err = buffer_.empty() ? 0 : fs_->Write(id_, end_, buffer_.data(), buffer_.size());
  if (err == ENOSPC && buffer_.size() > records) {
    // A disk without room for the zeros may still have it for the records.
    buffer_.resize(records);
    err = fs_->Write(id_, end_, buffer_.data(), buffer_.size());
  }
  if (err == 0) {
    length_ = std::max(length_, end_ + buffer_.size());
    // The old end and sequence are kept for one step back, which is what Unwrite returns to.
    last_end_ = end_;
    last_sequence_ = written_sequence_;
    end_ = records_end;
    written_sequence_ = sequence_;
  } else {
    // The numbers of the lost records are given out again, since ReadJournal refuses a gap in the
    // sequence.
    sequence_ = written_sequence_;
  }
  buffer_.clear();
  return err;
}

void JournalFile::Unwrite() {
  end_ = last_end_;
  sequence_ = written_sequence_ = last_sequence_;
}

int JournalFile::Sync() {
  if (int err = fs_->Sync(id_); err != 0) return err;
  if (!name_synced_) {
    // The flag is set only after success, so a failed folder sync is tried again by the next Sync.
    if (int err = fs_->SyncFolder(FolderOf(path_)); err != 0) return err;
    name_synced_ = true;
  }
  return 0;
}

int JournalFile::Empty() {
  const std::vector<std::uint8_t> header = JournalHeader(kind_, generation_ + 1);
  if (int err = fs_->Write(id_, 0, header.data(), header.size()); err != 0) return err;
  // The generation moves on only after its header is written. length_ stays as it is because the
  // file is not shortened, and later records reuse that room.
  ++generation_;
  sequence_ = written_sequence_ = last_sequence_ = 1;
  buffer_.clear();
  end_ = last_end_ = header.size();
  return 0;
}

void JournalFile::Close(bool remove) noexcept {
  if (id_ == 0) return;
  fs_->Close(id_);
  if (remove) fs_->Remove(path_);
  id_ = 0;
}

}  // namespace platform
