/*
 * Remembers what a file held before it is changed and can put it back. The constructor notes
 * whether the file exists and how long it is, Keep must run before a record is overwritten, and
 * Restore writes the kept bytes back and cuts the file to its old length. FromJournal and
 * ReadOldLayout rebuild the same state from stored data, which Implausible can test before Restore
 * acts on it.
 */
#include "catalogue/upkeep/file_undo.h"

#include <algorithm>

#include "platform/dos_errors.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"

namespace catalogue {

FileUndo::FileUndo(const platform::DosNames& names, std::string_view dos_name)
    : names_(&names), host_(HostPath(names, dos_name)) {
  existed_ = FileExists(names, host_);
  if (!existed_) return;
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  int err = fs.Open(host_, platform::OpenHow::kExisting, false, &id, platform::Links::kFollowed);
  if (err == 0) {
    err = fs.Size(id, &old_size_);
    fs.Close(id);
  }
  if (err != 0) throw platform::DosError(platform::ErrorNumberFromErrno(err, false));
}

// Records count from 1, so n must not be 0. With 100-byte records and an old length of 250, record
// 3 starts at 200 and its first 50 bytes are kept, while record 4 starts at 300 and needs no copy,
// since Restore cuts it off.
void FileUndo::Keep(const platform::RecordFile& file, std::uint32_t n) {
  const std::uint64_t offset = std::uint64_t{n - 1} * file.record_length();
  if (offset < old_size_) {
    Saved old{offset, std::vector<std::uint8_t>(file.record_length())};
    file.Read(n, old.bytes);
    old.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
        file.record_length(), old_size_ - offset)));
    saved_.push_back(std::move(old));
  }
}

namespace {

// A little-endian number from the front of bytes; false when too few are left.
bool TakeWord(std::span<const std::uint8_t>* bytes, std::size_t width, std::uint64_t* value) {
  if (bytes->size() < width) return false;
  *value = 0;
  // The lowest byte comes first: 44 and 1 give 44 + 256 = 300. The width must not exceed 8, or the
  // shift would pass 64 bits.
  for (std::size_t i = 0; i < width; ++i) *value |= std::uint64_t{(*bytes)[i]} << (8 * i);
  *bytes = bytes->subspan(width);
  return true;
}

}  // namespace

FileUndo FileUndo::FromJournal(const platform::DosNames& names, std::string_view dos_name, bool existed,
                               std::uint64_t old_size, std::vector<Saved> saved) {
  FileUndo undo(Read{}, names, HostPath(names, dos_name));
  undo.existed_ = existed;
  undo.old_size_ = old_size;
  undo.saved_ = std::move(saved);
  return undo;
}

// The layout is 1 byte for existence, 8 for the old length and 4 for the count, then for each
// piece 8 for the offset, 4 for the length and the bytes themselves. On success the span starts
// just after this part; on nullopt it may have moved partway.
std::optional<FileUndo> FileUndo::ReadOldLayout(const platform::DosNames& names,
                                                std::string_view dos_name,
                                                std::span<const std::uint8_t>* bytes) {
  FileUndo undo(Read{}, names, HostPath(names, dos_name));
  std::uint64_t existed = 0, count = 0;
  if (!TakeWord(bytes, 1, &existed) || !TakeWord(bytes, 8, &undo.old_size_) ||
      !TakeWord(bytes, 4, &count)) {
    return std::nullopt;
  }
  undo.existed_ = existed == 1;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t offset = 0, length = 0;
    if (!TakeWord(bytes, 8, &offset) || !TakeWord(bytes, 4, &length) || bytes->size() < length) {
      return std::nullopt;
    }
    undo.saved_.push_back({offset, std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(length))});
    *bytes = bytes->subspan(static_cast<std::size_t>(length));
  }
  return undo;
}

std::string FileUndo::Implausible(std::size_t record_length) const {
  if (!existed_) return old_size_ == 0 && saved_.empty() ? "" : "old bytes of a file that was not there";
  if (old_size_ > static_cast<std::uint64_t>(kLargestEntryNo) * record_length) return "an old length past the entry limit";
  if (FileExists(*names_, host_)) {
    platform::FileSystem& fs = names_->fs();
    platform::FileId id = 0;
    std::uint64_t now = 0;
    int err = fs.Open(host_, platform::OpenHow::kExisting, false, &id, platform::Links::kFollowed);
    if (err == 0) {
      err = fs.Size(id, &now);
      fs.Close(id);
    }
    if (err != 0) throw platform::ErrorFromErrno(err, false);
    if (old_size_ > now) return "an old length past the file's end";
  }
  // An old length of 250 with 100-byte records allows 250 / 100 + 1 = 3 pieces.
  if (saved_.size() > old_size_ / record_length + 1) return "more old records than the file held";
  for (const Saved& s : saved_) {
    if (s.offset % record_length != 0 || s.bytes.empty() || s.bytes.size() > record_length ||
        s.offset + s.bytes.size() > old_size_) {
      return "old bytes outside the file's old records";
    }
  }
  return "";
}

bool FileUndo::Restore() noexcept {
  failure_ = 0;
  const auto step = [this](int err) {
    if (err != 0 && failure_ == 0) failure_ = err;
    return err == 0;
  };
  platform::FileSystem& fs = names_->fs();
  bool exists = false;
  if (!step(fs.Exists(host_, &exists))) return false;
  // A file missing now is the wanted result if it was missing before; otherwise this returns false
  // with failure_ still 0.
  if (!exists) return !existed_;
  if (!existed_) return step(fs.Remove(host_)) && step(fs.SyncFolder(platform::FolderOf(host_)));
  platform::FileId id = 0;
  // The catalogue's files may be links the user made on purpose.
  if (!step(fs.Open(host_, platform::OpenHow::kExisting, true, &id, platform::Links::kFollowed))) {
    return false;
  }
  bool ok = true;
  // Backwards, so that when a record was kept twice its earliest bytes are written last and stay.
  for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
    // The step call stands before && so that one failed write does not stop the remaining ones.
    ok = step(fs.Write(id, s->offset, s->bytes.data(), s->bytes.size())) && ok;
  }
  ok = step(fs.Truncate(id, old_size_)) && ok;
  ok = step(fs.Sync(id)) && ok;
  return step(fs.Close(id)) && ok;
}

}  // namespace catalogue
