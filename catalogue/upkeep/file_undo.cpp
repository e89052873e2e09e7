#include "catalogue/upkeep/file_undo.h"

#include <algorithm>

#include "platform/dos_errors.h"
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

void PutWord(std::uint64_t value, int bytes, std::vector<std::uint8_t>* out) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A little-endian number from the front of bytes; false when too few are left.
bool TakeWord(std::span<const std::uint8_t>* bytes, std::size_t width, std::uint64_t* value) {
  if (bytes->size() < width) return false;
  *value = 0;
  for (std::size_t i = 0; i < width; ++i) *value |= std::uint64_t{(*bytes)[i]} << (8 * i);
  *bytes = bytes->subspan(width);
  return true;
}

}  // namespace

void FileUndo::AppendTo(std::vector<std::uint8_t>* journal) const {
  PutWord(existed_ ? 1 : 0, 1, journal);
  PutWord(old_size_, 8, journal);
  PutWord(saved_.size(), 4, journal);
  for (const Saved& s : saved_) {
    PutWord(s.offset, 8, journal);
    PutWord(s.bytes.size(), 4, journal);
    journal->insert(journal->end(), s.bytes.begin(), s.bytes.end());
  }
}

std::optional<FileUndo> FileUndo::ReadFrom(const platform::DosNames& names,
                                           std::string_view dos_name,
                                           std::span<const std::uint8_t>* bytes) {
  FileUndo undo(FromJournal{}, names, HostPath(names, dos_name));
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

bool FileUndo::Restore() noexcept {
  failure_ = 0;
  const auto step = [this](int err) {
    if (err != 0 && failure_ == 0) failure_ = err;
    return err == 0;
  };
  platform::FileSystem& fs = names_->fs();
  bool exists = false;
  if (!step(fs.Exists(host_, &exists))) return false;
  if (!exists) return !existed_;
  if (!existed_) return step(fs.Remove(host_)) && step(fs.SyncFolder(platform::FolderOf(host_)));
  platform::FileId id = 0;
  // The catalogue's files may be links the user made on purpose.
  if (!step(fs.Open(host_, platform::OpenHow::kExisting, true, &id, platform::Links::kFollowed))) {
    return false;
  }
  bool ok = true;
  for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
    ok = step(fs.Write(id, s->offset, s->bytes.data(), s->bytes.size())) && ok;
  }
  ok = step(fs.Truncate(id, old_size_)) && ok;
  ok = step(fs.Sync(id)) && ok;
  return step(fs.Close(id)) && ok;
}

}  // namespace catalogue
