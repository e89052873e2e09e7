/*
 * Saves the pages an update is about to overwrite, and puts them back when the update was cut
 * short. During an update Protect, Capture, BeforeWrite and Finish run in that order, sharing
 * images_ and journaling_, so that an image is in the journal before its page is overwritten.
 * Recover turns a leftover journal into an UndoPlan through ReadUndoJournal and writes it to the
 * index; both journal layouts pass through AddImage's checks.
 */
#include "index_engine/undo_journal.h"

#include <algorithm>
#include <cstring>

namespace index_engine {
namespace {

constexpr std::uint16_t kPageImage = 1;
constexpr std::size_t kImagePayload = 8 + kPageSize;
// More records than any update writes pages: a longer journal is not ours.
constexpr std::uint64_t kMaxRecords = 256;
constexpr std::uint64_t kMaxIndexLength = (std::uint64_t{kMaxPageNumber} + 1) * kPageSize;
constexpr platform::JournalLimits kLimits{
    platform::kJournalHeaderBytes + kMaxRecords * (platform::kJournalRecordHeadBytes + kImagePayload),
    static_cast<std::uint32_t>(platform::kJournalRecordHeadBytes + kImagePayload)};

// The layout before the common one.
constexpr std::size_t kOldRecordHead = 16;
constexpr std::size_t kOldRecordSize = kOldRecordHead + kPageSize;

// Bytes 4 to 7 hold the checksum itself and are skipped. Reads 528 bytes, so the caller must have
// a full record at hand.
std::uint32_t OldChecksum(const std::uint8_t* record) {
  std::uint32_t h = 2166136261u;  // FNV-1a over all but the checksum field
  for (std::size_t i = 0; i < kOldRecordSize; ++i) {
    if (i >= 4 && i < 8) continue;
    h = (h ^ record[i]) * 16777619u;
  }
  return h;
}

UndoPlan Damaged(std::string problem) {
  UndoPlan p;
  p.verdict = UndoPlan::Verdict::kDamaged;
  p.problem = std::move(problem);
  return p;
}

// The rules every image obeys, whichever layout brought it.
bool AddImage(UndoPlan* plan, std::uint32_t page, std::uint64_t old_length,
              const std::uint8_t* bytes, std::string* problem) {
  // The first image sets the old length that later ones must repeat. Page 3 covers bytes 1536 to
  // 2047, so it needs an old length of at least 2048. On a failure the plan stays as it was.
  if (!plan->images.empty() && old_length != plan->old_length) {
    *problem = "records disagree on the old length";
  } else if (old_length > kMaxIndexLength) {
    *problem = "an old length past 65,536 pages";
  } else if (page > kMaxPageNumber) {
    *problem = "a page number past 65,535";
  } else if (std::uint64_t{page} * kPageSize + kPageSize > old_length) {
    *problem = "a page outside the old length";
  } else {
    plan->old_length = old_length;
    plan->images.push_back({page, std::span<const std::uint8_t, kPageSize>(bytes, kPageSize)});
    return true;
  }
  return false;
}

// A failed checksum or a changed serial ends the reading and keeps the records before it, while a
// record that passes both but breaks AddImage's rules condemns the whole journal. The verdict is
// left for the caller to settle.
UndoPlan ReadOldLayout(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxRecords * kOldRecordSize) return Damaged("longer than a journal can be");
  UndoPlan plan;
  std::uint32_t serial = 0;
  // A tail shorter than a record is ignored: 1200 bytes give records at 0 and 528, and the last
  // 144 are not read.
  for (std::size_t at = 0; at + kOldRecordSize <= bytes.size(); at += kOldRecordSize) {
    const std::uint8_t* r = bytes.data() + at;
    if (Load32(r + 4) != OldChecksum(r)) break;
    if (at > 0 && Load32(r + 12) != serial) break;  // an earlier update's
    serial = Load32(r + 12);
    std::string problem;
    if (!AddImage(&plan, Load32(r), Load32(r + 8), r + kOldRecordHead, &problem)) return Damaged(problem);
  }
  return plan;
}

}  // namespace

UndoPlan ReadUndoJournal(std::span<const std::uint8_t> bytes, std::uint64_t index_length) {
  const platform::JournalContents c = ReadJournal(bytes, platform::JournalKind::kIndexUndo, kLimits);
  UndoPlan plan;
  if (c.state == platform::JournalState::kDamaged) return Damaged(c.problem);
  if (c.state == platform::JournalState::kForeign) {
    plan = ReadOldLayout(bytes);
  } else {
    for (const platform::JournalRecord& r : c.records) {
      platform::PayloadReader in(r.payload);
      std::uint32_t page = 0, old_length = 0;
      std::span<const std::uint8_t> image;
      // The payload must be exactly 520 bytes. The reads stop at the first that fails, so image
      // holds a full page when it is used below.
      if (r.type != kPageImage || !in.Take32(&page) || !in.Take32(&old_length) ||
          !in.TakeBytes(kPageSize, &image) || !in.AtEnd()) {
        return Damaged("a record not of a page image");
      }
      std::string problem;
      if (!AddImage(&plan, page, old_length, image.data(), &problem)) return Damaged(problem);
    }
  }
  if (plan.verdict == UndoPlan::Verdict::kDamaged || plan.images.empty()) return plan;
  // An update only lengthens its file: an old length past the file's
  // present one would make the undo grow it.
  if (plan.old_length > index_length) return Damaged("an old length past the index file's end");
  plan.verdict = UndoPlan::Verdict::kUndo;
  return plan;
}

UndoRecovery UndoJournal::Recover(platform::FileSystem& fs, const std::string& path,
                                  platform::FileId index) {
  UndoRecovery r;
  bool exists = false;
  if ((r.error = fs.Exists(path, &exists)) != 0 || !exists) return r;
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
  std::uint64_t index_length = 0;
  // The layout is not known before the bytes are read, so the larger of the two size limits
  // applies.
  if ((r.error = platform::ReadJournalFile(fs, path, std::max(kLimits.max_file_bytes, kMaxRecords * kOldRecordSize),
                                           &bytes, &too_long)) != 0 ||
      (r.error = fs.Size(index, &index_length)) != 0) {
    return r;
  }
  const UndoPlan plan = too_long ? Damaged("longer than a journal can be") : ReadUndoJournal(bytes, index_length);
  if (plan.verdict == UndoPlan::Verdict::kDamaged) {
    r.problem = plan.problem;
    r.error = platform::SetAsideJournal(fs, path, &r.aside);
    return r;
  }
  if (plan.verdict == UndoPlan::Verdict::kUndo) {
    for (auto i = plan.images.rbegin(); r.error == 0 && i != plan.images.rend(); ++i) {
      r.error = fs.Write(index, std::uint64_t{i->page} * kPageSize, i->bytes.data(), kPageSize);
    }
    // Cuts off the pages the update appended. The images lie inside the old length, so none of
    // them is lost.
    if (r.error == 0) r.error = fs.Truncate(index, plan.old_length);
    if (r.error == 0) r.error = fs.Sync(index);
    if (r.error != 0) return r;
    r.undone = true;
  }
  // Removed only once the file is whole again: until then a second open
  // repeats the same writes.
  r.error = platform::RetireJournal(fs, path);
  return r;
}

void UndoJournal::Capture(std::uint32_t page, const std::uint8_t* bytes) {
  if (!protecting_) return;
  // A later image of the same page would hold bytes the update had already changed, and undoing
  // with it would not bring back the old page.
  for (const Image& i : images_) {
    if (i.page == page) return;
  }
  Image& i = images_.emplace_back();
  i.page = page;
  std::memcpy(i.bytes.data(), bytes, kPageSize);
}


int UndoJournal::Reserve(platform::FileSystem& fs, int images) {
  const std::uint64_t bytes = platform::kJournalHeaderBytes +
                              static_cast<std::uint64_t>(images) * (platform::kJournalRecordHeadBytes + kImagePayload);
  if (path_.empty() || suspended_ || bytes <= reserved_) return 0;
  if (!file_.is_open()) {
    if (int err = file_.Create(fs, path_, platform::JournalKind::kIndexUndo); err != 0) return err;
  }
  if (int err = file_.Reserve(bytes); err != 0) return err;
  reserved_ = bytes;
  return 0;
}

int UndoJournal::BeforeWrite(platform::FileSystem& fs, platform::FileId index) {
  if (!protecting_) return 0;
  if (!journaling_) {
    // The first write of the update: nothing of it is on the disk yet, so
    // the file still has its old length. Pages past it need no image.
    if (int err = fs.Size(index, &old_length_); err != 0) return err;
  }
  std::size_t added = 0;
  for (const Image& i : images_) {
    // For a 1024-byte file, pages 0 and 1 get a record, while page 2 starts at 1024 and is
    // skipped: the undo's truncate removes it.
    if (i.journaled || std::uint64_t{i.page} * kPageSize >= old_length_) continue;
    platform::PayloadWriter w;
    w.Put32(i.page);
    w.Put32(static_cast<std::uint32_t>(old_length_));
    w.PutBytes(i.bytes);
    if (!file_.is_open()) {
      if (int err = file_.Create(fs, path_, platform::JournalKind::kIndexUndo); err != 0) return err;
    }
    file_.Add(kPageImage, w.bytes());
    ++added;
  }
  if (added == 0) return 0;
  if (int err = file_.Write(); err != 0) return err;
  if (synced_) {
    if (int err = file_.Sync(); err != 0) return err;
  }
  // Set once the records are written, and flushed if synced; it tells Finish that there is a
  // journal to empty.
  journaling_ = true;
  for (Image& i : images_) i.journaled = true;
  return 0;
}

int UndoJournal::Finish(platform::FileSystem& fs, platform::FileId index, bool written) {
  protecting_ = false;
  // Stays set until Reset: after a failed write, a later good update must not empty the journal
  // that still covers the unwritten pages. Images and old length stay too, so later updates add to
  // the same undo.
  kept_ = kept_ || !written;
  if (kept_) return 0;
  int err = 0;
  if (journaling_) {
    // The pages reach the disk before the journal that could undo them
    // is emptied.
    if (synced_) err = fs.Sync(index);
    if (err == 0) err = file_.Empty();
    if (err == 0 && synced_) err = file_.Sync();
  }
  journaling_ = false;
  images_.clear();
  return err;
}

void UndoJournal::Detach(bool whole) {
  // Must come before Reset, which clears journaling_. A journal without records of an unfinished
  // update has nothing to undo, so its file goes even when whole is false.
  if (file_.is_open()) file_.Close(whole || !journaling_);
  Reset();
}

void UndoJournal::Reset() {
  file_.Close(false);
  path_.clear();
  synced_ = suspended_ = protecting_ = kept_ = journaling_ = false;
  // The reserved space belongs to the closed file; a leftover count would make Reserve skip the
  // next journal.
  old_length_ = reserved_ = 0;
  images_.clear();
}

}  // namespace index_engine
