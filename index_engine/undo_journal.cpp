#include "index_engine/undo_journal.h"

#include <algorithm>
#include <cstring>

namespace index_engine {
namespace {

constexpr std::size_t kRecordHead = 16;
constexpr std::size_t kRecordSize = kRecordHead + kPageSize;
// More records than any update writes pages: a longer journal is not ours.
constexpr std::uint64_t kMaxRecords = 256;

std::uint32_t Checksum(const std::uint8_t* record) {
  std::uint32_t h = 2166136261u;  // FNV-1a over all but the checksum field
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    if (i >= 4 && i < 8) continue;
    h = (h ^ record[i]) * 16777619u;
  }
  return h;
}

}  // namespace

int UndoJournal::Recover(platform::FileSystem& fs, const std::string& path,
                         platform::FileId index) {
  bool exists = false;
  if (int err = fs.Exists(path, &exists); err != 0 || !exists) return err;
  platform::FileId j = 0;
  if (int err = fs.Open(path, platform::OpenHow::kExisting, true, &j); err != 0) return err;
  std::uint64_t size = 0;
  int err = fs.Size(j, &size);
  const std::uint64_t records = err == 0 ? std::min(size / kRecordSize, kMaxRecords) : 0;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * kRecordSize);
  std::size_t got = 0;
  if (err == 0 && !bytes.empty()) err = fs.Read(j, 0, bytes.data(), bytes.size(), &got);
  std::uint64_t old_length = 0;
  std::uint32_t serial = 0;
  std::size_t whole = 0;  // bytes of complete records of the last update
  for (; err == 0 && whole + kRecordSize <= got; whole += kRecordSize) {
    const std::uint8_t* r = bytes.data() + whole;
    if (Load32(r + 4) != Checksum(r)) break;
    if (whole > 0 && (Load32(r + 8) != old_length || Load32(r + 12) != serial)) break;
    old_length = Load32(r + 8);
    serial = Load32(r + 12);
  }
  for (std::size_t at = whole; err == 0 && at > 0; at -= kRecordSize) {
    const std::uint8_t* r = bytes.data() + at - kRecordSize;
    err = fs.Write(index, std::uint64_t{Load32(r)} * kPageSize, r + kRecordHead, kPageSize);
  }
  if (err == 0 && whole > 0) err = fs.Truncate(index, old_length);
  fs.Close(j);
  // Removed only once the file is whole again: until then a second open
  // repeats the same writes.
  if (err == 0) err = fs.Remove(path);
  return err;
}

void UndoJournal::Capture(std::uint32_t page, const std::uint8_t* bytes) {
  if (!protecting_) return;
  for (const Image& i : images_) {
    if (i.page == page) return;
  }
  Image& i = images_.emplace_back();
  i.page = page;
  std::memcpy(i.bytes.data(), bytes, kPageSize);
}

int UndoJournal::Reserve(platform::FileSystem& fs, int images) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(images) * kRecordSize;
  if (path_.empty() || bytes <= reserved_) return 0;
  if (!open_) {
    if (int err = fs.Open(path_, platform::OpenHow::kCreateIfMissing, true, &file_); err != 0) {
      return err;
    }
    open_ = true;
  }
  if (int err = fs.Reserve(file_, 0, bytes); err != 0) return err;
  reserved_ = bytes;
  return 0;
}

int UndoJournal::BeforeWrite(platform::FileSystem& fs, platform::FileId index) {
  if (!protecting_) return 0;
  if (journal_end_ == 0) {
    // The first write of the update: nothing of it is on the disk yet, so
    // the file still has its old length. Pages past it need no image.
    if (int err = fs.Size(index, &old_length_); err != 0) return err;
    ++serial_;
  }
  pending_.clear();
  for (Image& i : images_) {
    if (i.journaled || std::uint64_t{i.page} * kPageSize >= old_length_) continue;
    const std::size_t at = pending_.size();
    pending_.resize(at + kRecordSize);
    std::uint8_t* r = pending_.data() + at;
    Store32(r, i.page);
    Store32(r + 8, static_cast<std::uint32_t>(old_length_));
    Store32(r + 12, serial_);
    std::memcpy(r + kRecordHead, i.bytes.data(), kPageSize);
    Store32(r + 4, Checksum(r));
  }
  if (journal_end_ == 0 && !pending_.empty()) first_checksum_ = Load32(pending_.data() + 4);
  if (pending_.empty()) return 0;
  if (!open_) {
    if (int err = fs.Open(path_, platform::OpenHow::kCreateIfMissing, true, &file_); err != 0) {
      return err;
    }
    open_ = true;
  }
  if (int err = fs.Write(file_, journal_end_, pending_.data(), pending_.size()); err != 0) {
    return err;
  }
  journal_end_ += pending_.size();
  for (Image& i : images_) i.journaled = true;
  return 0;
}

int UndoJournal::Finish(platform::FileSystem& fs, bool written) {
  protecting_ = false;
  kept_ = kept_ || !written;
  if (kept_) return 0;
  int err = 0;
  if (journal_end_ > 0) {
    // A first record that fails its checksum ends the journal there.
    std::uint8_t spoilt[4];
    Store32(spoilt, ~first_checksum_);
    err = fs.Write(file_, 4, spoilt, sizeof spoilt);
  }
  journal_end_ = 0;
  images_.clear();
  return err;
}

void UndoJournal::Detach(platform::FileSystem& fs, bool whole) {
  if (open_) {
    fs.Close(file_);
    if (whole || journal_end_ == 0) fs.Remove(path_);
  }
  *this = UndoJournal{};
}

}  // namespace index_engine
