// The engine's calls: argument checks, the handle table, opening, creating
// and closing files, and the header upkeep. The tree work is in tree_*.cpp.
//
// Header upkeep: RootPage and NextFreePage change with splits, root
// collapses and emptying. A write-through handle rewrites page 0 at the end
// of every call that changed them, so a program that ends without closing
// leaves a sound header; a deferred handle rewrites it at close. Opening
// takes the next free page as at least the file's length in pages, so a
// header that lags behind its pages never leads to overwriting them.

#include "index_engine/index_engine.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "index_engine/numeric_keys.h"
#include "index_engine/page_pool.h"
#include "index_engine/tree.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"

namespace index_engine {
namespace {

// Both name limits are exclusive: a name may have up to 127 characters as passed, and up to 122
// once its spaces are gone and the extension is on. A 118-character name without a dot still fits;
// one of 119 comes to 123 and is refused.
constexpr int kMaxNameLength = 128;
constexpr int kMaxNormalisedName = 123;
// The longest text taken for a numeric key in layout 3. Layout 2 is bound by the index's own text
// width instead (see PrepareKey).
constexpr std::size_t kMaxNumericText = 255;

// Spaces dropped, bit 5 cleared from every byte from 'a' up, ".NDX" added
// when there is no dot.
bool NormaliseName(std::string_view name, std::string* out) {
  if (name.empty() || name.size() >= kMaxNameLength) return false;
  std::string result;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) return false;
    if (b == ' ') continue;
    // Clearing the bit turns 'a' (0x61) into 'A' (0x41), but bytes above 'z' change too: '{'
    // (0x7B) becomes '[' (0x5B), and 0xE4 becomes 0xC4. Names differing only in such bytes
    // therefore mean the same file.
    result.push_back(static_cast<char>(b >= 'a' ? (b & ~0x20) : b));
  }
  // A name of spaces alone passes the first test and is caught here.
  if (result.empty()) return false;
  // A dot anywhere is enough, so "ix." becomes "IX." and gets no extension.
  if (result.find('.') == std::string::npos) result += ".NDX";
  if (result.size() >= kMaxNormalisedName) return false;
  *out = result;
  return true;
}

// The header of a new file: a numeric key is 8 bytes in layout 3 and 6 in
// layout 2, and its KeyType is the text width asked for.
IndexHeader CreatedHeader(const IndexDescription& d) {
  const bool layout3 = d.layout == 3;
  const bool numeric = d.key_type != 0;
  // For a numeric key the caller's key_length is the text width, and key_type only says that the
  // key is numeric. Layout 3 with key_type 1 and key_length 10 gives keys of 8 bytes and a stored
  // KeyType of 10.
  const int key_length = numeric ? (layout3 ? kDoubleKeyLength : kDecimalKeyLength) : d.key_length;
  return NewHeader(layout3, key_length, numeric ? d.key_length : 0, d.unique, d.key_expression);
}

// The result need not be a named enumerator: IndexStatus has a fixed 16-bit type, so it can carry
// a plain DOS code. Callers pass only a non-zero err.
IndexStatus DosStatus(int err, bool creating) {
  return static_cast<IndexStatus>(platform::DosCodeFromErrno(err, creating));
}

}  // namespace

// The slots, journals and held pages belong to the pool and are reached by handle number, 1 to 25.
// What is kept here is the name resolver, the journal option and the tree states that
// DropHeldWrites goes back to.
class IndexEngine::Impl {
 public:
  Impl(const platform::DosNames& names, EngineOptions options)
      : names_(&names), pool_(names.fs(), options.pool_bytes), synced_journals_(options.synced_journals) {}

  IndexStatus Open(IndexHandle* handle, std::string_view file_name, int open_mode,
                   IndexDescription* d);
  IndexStatus Close(IndexHandle* handle);
  IndexStatus Flush(IndexHandle handle);
  IndexStatus Find(IndexHandle handle, std::string* key, double* record_no, FindMode mode);
  IndexStatus Update(IndexHandle handle, std::string_view key, double record_no, bool insert);
  void HoldWrites();
  std::vector<HeldPage> HeldWrites() const;
  IndexStatus WriteHeldWrites();
  void DropHeldWrites();
  IndexStatus ReserveInsert(IndexHandle handle, std::string_view key);
  void ReserveAhead(IndexHandle handle);
  HandleSlot* Slot(IndexHandle handle) { return OpenSlot(handle); }
  platform::FileSystem& fs() { return names_->fs(); }

 private:
  // The slot of an open handle, or null.
  HandleSlot* OpenSlot(IndexHandle handle);
  int TakeSlot();
  void AbandonSlot(int slot_no, const std::string& created_path);
  IndexStatus OpenExisting(int slot_no, const std::string& path, const std::string& journal,
                           bool empty, IndexDescription* d);
  IndexStatus Create(int slot_no, const std::string& path, const std::string& journal,
                     bool replace, IndexDescription* d);
  IndexStatus WriteHeader(int slot_no);
  // Checks a key's length and prepares it for comparison.
  IndexStatus PrepareKey(const HandleSlot& s, std::string_view key, bool full_length,
                         WorkKey* work) const;
  IndexStatus FinishUpdate(int slot_no, IndexStatus result);

  // Not owned: the DosNames given at construction must outlive the engine.
  const platform::DosNames* names_;
  PagePool pool_;
  bool synced_journals_;
  // Each slot's tree state when writes began to be held, so that dropping
  // the held writes takes back what their updates changed.
  struct TreeState {
    std::uint32_t root = 0;
    std::uint32_t next_free = 0;
    bool header_changed = false;
  };
  // Entry n - 1 belongs to handle n. Each HoldWrites overwrites the whole array, so a drop goes
  // back to the latest HoldWrites, not the first.
  std::array<TreeState, kHandleCount> before_held_{};
};

IndexEngine::IndexEngine(const platform::DosNames& names, EngineOptions options)
    : impl_(std::make_unique<Impl>(names, options)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
IndexEngine::~IndexEngine() = default;

IndexStatus IndexEngine::OpenIndex(IndexHandle* handle, std::string_view file_name,
                                   int open_mode, IndexDescription* description) {
  return impl_->Open(handle, file_name, open_mode, description);
}

IndexStatus IndexEngine::CloseIndex(IndexHandle* handle) { return impl_->Close(handle); }

IndexStatus IndexEngine::FlushIndex(IndexHandle handle) { return impl_->Flush(handle); }

IndexStatus IndexEngine::FindKey(IndexHandle handle, std::string* key, double* record_no,
                                 FindMode mode) {
  return impl_->Find(handle, key, record_no, mode);
}

IndexStatus IndexEngine::InsertKey(IndexHandle handle, std::string_view key, double record_no) {
  return impl_->Update(handle, key, record_no, true);
}

IndexStatus IndexEngine::DeleteKey(IndexHandle handle, std::string_view key, double record_no) {
  return impl_->Update(handle, key, record_no, false);
}

void IndexEngine::HoldWrites() { impl_->HoldWrites(); }
std::vector<HeldPage> IndexEngine::HeldWrites() const { return impl_->HeldWrites(); }
IndexStatus IndexEngine::WriteHeldWrites() { return impl_->WriteHeldWrites(); }
void IndexEngine::DropHeldWrites() { impl_->DropHeldWrites(); }

void IndexEngine::Impl::HoldWrites() {
  if (!pool_.ok()) return;
  for (int n = 1; n <= kHandleCount; ++n) {
    // Free slots are copied as well, since it is only known at the drop which handles had held
    // writes. The copy is made before the pool starts holding, so it describes the tree without
    // any of the updates to come.
    const HandleSlot& s = pool_.slot(n);
    before_held_[static_cast<std::size_t>(n - 1)] = {s.root, s.next_free, s.header_changed};
  }
  pool_.HoldWrites();
}

std::vector<HeldPage> IndexEngine::Impl::HeldWrites() const {
  std::vector<HeldPage> pages;
  // No page is copied: each HeldPage gets a span over the held bytes, which is why the list goes
  // stale once the held writes change.
  for (const PagePool::HeldWrite& h : pool_.held()) pages.push_back({h.slot, h.page, h.bytes});
  return pages;
}

IndexStatus IndexEngine::Impl::WriteHeldWrites() {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  return pool_.WriteHeld();
}

void IndexEngine::Impl::DropHeldWrites() {
  if (!pool_.ok()) return;
  std::array<bool, kHandleCount> touched{};
  pool_.DropHeld(&touched);
  for (int n = 1; n <= kHandleCount; ++n) {
    if (!touched[static_cast<std::size_t>(n - 1)]) continue;
    HandleSlot& s = pool_.slot(n);
    const TreeState& b = before_held_[static_cast<std::size_t>(n - 1)];
    // The path stack and the position describe the tree with the dropped updates in it, so both
    // are reset. Handles without dropped writes keep their position.
    pool_.ClearStack(n);
    // Root and next free page must go back together with the pages. If a held split had moved the
    // root from page 1 to page 7, page 7 is gone with the drop, and a root left at 7 would lead
    // nowhere.
    s.root = b.root;
    s.next_free = b.next_free;
    s.header_changed = b.header_changed;
    s.current_page = s.root;
    s.current_index = kBeforeFirst;
    s.resting_before = false;
  }
}

IndexStatus IndexEngine::ReserveInsert(IndexHandle handle, std::string_view key) {
  return impl_->ReserveInsert(handle, key);
}

void IndexEngine::ReserveAhead(IndexHandle handle) { impl_->ReserveAhead(handle); }

void IndexEngine::GiveBackReserved(IndexHandle handle) {
  // The result is ignored: the caller has no status to receive, and the index's entries do not
  // depend on this space.
  if (HandleSlot* s = impl_->Slot(handle)) (void)s->reserved.GiveBack(impl_->fs(), s->file);
}

HandleSlot* IndexEngine::Impl::OpenSlot(IndexHandle handle) {
  if (handle < 1 || handle > kHandleCount) return nullptr;
  HandleSlot& s = pool_.slot(handle);
  // Tests open rather than taken, so a slot whose file is still being opened is no valid handle
  // yet.
  return s.open ? &s : nullptr;
}

int IndexEngine::Impl::TakeSlot() {
  for (int n = 1; n <= kHandleCount; ++n) {
    HandleSlot& s = pool_.slot(n);
    if (!s.taken) {
      // The lowest free number is used, and the slot is reset in full so that nothing of an
      // earlier file remains. The 0 returned when all are taken can never be a handle, as handles
      // start at 1.
      s = HandleSlot{};
      s.taken = true;
      return n;
    }
  }
  return 0;
}

// Undoes an open that failed at any stage after TakeSlot: file_open tells whether there is a file
// to close, and an empty created_path means nothing is to be deleted. The slot is reset last,
// because the steps before it still need its file.
void IndexEngine::Impl::AbandonSlot(int slot_no, const std::string& created_path) {
  HandleSlot& s = pool_.slot(slot_no);
  pool_.ClearStack(slot_no);
  pool_.DropHandle(slot_no);
  pool_.journal(slot_no).Detach(true);
  // Held pages are known by slot number. Left behind, they would be written into whatever file
  // takes this number next.
  pool_.ForgetHeld(slot_no);
  if (s.file_open) pool_.CloseFile(slot_no);
  if (!created_path.empty()) names_->fs().Remove(created_path);
  s = HandleSlot{};
}

// Arguments, names and kFileExists are settled before a slot is taken, so those failures return
// with nothing to undo. From TakeSlot on, every failure goes through AbandonSlot.
IndexStatus IndexEngine::Impl::Open(IndexHandle* handle, std::string_view file_name,
                                    int open_mode, IndexDescription* d) {
  *handle = 0;
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  std::string dos_name;
  if (!NormaliseName(file_name, &dos_name)) return IndexStatus::kBadFileName;
  if (open_mode < 0 || open_mode > 7) return IndexStatus::kBadMode;
  // The low two bits select how to open and bit 2 adds deferred writing: mode 6 is kCreateReplace
  // (2) plus kDeferredWrites (4).
  const int base = open_mode & 3;
  const bool creating = base == kCreateNew || base == kCreateReplace;
  if (creating) {
    if (d->layout != 2 && d->layout != 3) return IndexStatus::kBadLayout;
    if (d->key_expression.size() > kMaxKeyExpression) return IndexStatus::kExpressionTooLong;
    // For a numeric key this limits the text width, not the stored length, which is 8 or 6.
    if (d->key_length < 1 || d->key_length > 100) return IndexStatus::kBadKeyLength;
    // No file is made that the header test would refuse when it is opened
    // again: a one-byte character key in layout 3, or a layout-3 key above
    // 96 bytes, whose 108-byte entries pass the largest entry size accepted.
    PageBytes page;
    IndexHeader reopened;
    EncodeHeader(CreatedHeader(*d), &page);
    if (!DecodeHeader(page, &reopened)) return IndexStatus::kBadKeyLength;
  }
  std::string path;
  if (int err = names_->Resolve(dos_name, &path); err != 0) return DosStatus(err, creating);
  std::string journal;
  if (int err = names_->Resolve(platform::UndoJournalName(dos_name), &journal); err != 0 || journal == path) {
    // Failing to resolve the journal's name does not fail the open either. An empty path stands
    // for "no journal" in OpenExisting, Create and Attach.
    journal.clear();  // an index named like a journal goes without one
  }
  if (base == kCreateNew) {
    bool exists = false;
    if (int err = names_->fs().Exists(path, &exists); err != 0) return DosStatus(err, true);
    if (exists) return IndexStatus::kFileExists;
  }
  const int slot_no = TakeSlot();
  if (slot_no == 0) return IndexStatus::kNoFreeHandle;
  *handle = slot_no;
  const IndexStatus st = creating ? Create(slot_no, path, journal, base == kCreateReplace, d)
                                  : OpenExisting(slot_no, path, journal, base == kOpenAndEmpty, d);
  if (st != IndexStatus::kDone) {
    // The path is handed over for deletion only if Create got the file open; when the open itself
    // was refused, whatever stands at that path is left alone. kOpenAndEmpty does not count as
    // creating, so a failed emptying leaves the file in place.
    AbandonSlot(slot_no, creating && pool_.slot(slot_no).file_open ? path : std::string());
    *handle = 0;
    return st;
  }
  HandleSlot& s = pool_.slot(slot_no);
  s.deferred = (open_mode & kDeferredWrites) != 0;
  // Deferred handles write files that are renamed into place only once
  // they are whole, so they need no journal.
  pool_.journal(slot_no).Attach(s.deferred ? std::string() : journal, synced_journals_);
  // An index opened while writes are being held starts with its journal suspended, like those
  // already open, because held pages get no undo journal.
  pool_.journal(slot_no).Suspend(pool_.holding());
  // Set last: from here on OpenSlot accepts the handle.
  s.open = true;
  return IndexStatus::kDone;
}

IndexStatus IndexEngine::Impl::OpenExisting(int slot_no, const std::string& path,
                                            const std::string& journal, bool empty,
                                            IndexDescription* d) {
  HandleSlot& s = pool_.slot(slot_no);
  platform::FileSystem& fs = names_->fs();
  // An index file may be a link the user made on purpose.
  if (int err = fs.Open(path, platform::OpenHow::kExisting, true, &s.file, platform::Links::kFollowed);
      err != 0) {
    return DosStatus(err, false);
  }
  s.file_open = true;
  // An update cut short is undone before any page is read, and before the
  // file has a view (it may be shortened).
  if (!journal.empty() && UndoJournal::Recover(fs, journal, s.file).error != 0) {
    // Only an error stops the open. A journal that could not be obeyed and was set aside does not,
    // and the index is opened as it stands.
    return IndexStatus::kIoFailure;
  }
  IndexHeader h;
  {
    // The reference ends with this block, before the emptying below drops the handle's pages and
    // shortens the file.
    PagePool::PageRef ref;
    const IndexStatus st = pool_.GetPage(slot_no, 0, &ref);
    if (st == IndexStatus::kDamaged) return IndexStatus::kNotAnIndex;  // shorter than a page
    if (st != IndexStatus::kDone) return st;
    PageBytes page;
    std::memcpy(page.data(), ref.bytes(), kPageSize);
    if (!DecodeHeader(page, &h)) return IndexStatus::kNotAnIndex;
  }
  std::uint64_t size = 0;
  // Measured after the recovery, which may have changed the file's length.
  if (fs.Size(s.file, &size) != 0) return IndexStatus::kIoFailure;
  s.geometry = GeometryOf(h);
  s.key_type = h.key_type;
  // For layout 2 the caller's word decides whether duplicates are refused; for layout 3 the header
  // does, and the caller's value is overwritten below.
  s.unique = h.layout3 ? h.unique : d->unique;
  s.root = h.root_page;
  // A header that lags behind its pages must not hand out pages in use.
  // (The cap only keeps the sum in range; above 65,535 nothing is appended.)
  const std::uint64_t pages = (size + kPageSize - 1) / kPageSize;
  // A part page at the end counts as a page. With 4 in the header and a file of 5,000 bytes, pages
  // is (5000 + 511) / 512 = 10, so the next new page is 10. A header value of 12 would stand,
  // being the larger.
  s.next_free = static_cast<std::uint32_t>(
      std::max<std::uint64_t>(h.next_free_page, std::min<std::uint64_t>(pages, 1u << 20)));
  s.current_page = s.root;
  s.current_index = kBeforeFirst;
  if (empty) {
    // The old tree's pages leave the pool before the file is cut, so that none of them is used or
    // written afterwards. The cut keeps page 0, and with it the key settings; page 1 is made anew
    // as the empty root, and the header is patched last.
    pool_.DropHandle(slot_no);
    s.root = 1;
    s.next_free = 2;
    s.header_changed = true;
    if (fs.Truncate(s.file, 2 * kPageSize) != 0) return IndexStatus::kNotAnIndex;
    PagePool::PageRef ref;
    if (IndexStatus st = pool_.NewPage(slot_no, 1, &ref); st != IndexStatus::kDone) return st;
    if (pool_.ReleasePage(ref) != IndexStatus::kDone) return IndexStatus::kNotAnIndex;
    ref.Reset();
    if (WriteHeader(slot_no) != IndexStatus::kDone) return IndexStatus::kNotAnIndex;
  }
  // Filled in only after every step has succeeded, so a failed open leaves the description as the
  // caller set it.
  d->layout = h.layout3 ? 3 : 2;
  d->unique = s.unique;
  d->key_expression = h.key_expression;
  d->key_length = h.key_length;
  // For a numeric key the text width comes back here, while key_length is the stored 8 or 6. To
  // create a like index, the width has to be passed as key_length.
  d->key_type = h.key_type;
  return IndexStatus::kDone;
}

IndexStatus IndexEngine::Impl::Create(int slot_no, const std::string& path,
                                      const std::string& journal, bool replace,
                                      IndexDescription* d) {
  HandleSlot& s = pool_.slot(slot_no);
  platform::FileSystem& fs = names_->fs();
  // A journal left by an earlier file of this name must never be applied
  // to the new one.
  if (bool exists = false; !journal.empty() && fs.Exists(journal, &exists) == 0 && exists &&
                           fs.Remove(journal) != 0) {
    return IndexStatus::kIoFailure;
  }
  const auto how = replace ? platform::OpenHow::kCreateIfMissing : platform::OpenHow::kCreateNew;
  if (int err = fs.Open(path, how, true, &s.file, platform::Links::kFollowed); err != 0) {
    return DosStatus(err, true);
  }
  s.file_open = true;
  // An existing file opened for replacing still has its old contents, which go here; for a new
  // file this changes nothing.
  if (int err = fs.Truncate(s.file, 0); err != 0) return DosStatus(err, true);
  const IndexHeader h = CreatedHeader(*d);
  const int key_length = h.key_length;
  s.geometry = GeometryOf(h);
  s.key_type = h.key_type;
  s.unique = d->unique;
  s.root = h.root_page;
  s.next_free = h.next_free_page;
  // Page 0 gets the header; page 1 is released just as NewPage gives it and serves as the empty
  // tree.
  for (std::uint32_t page = 0; page < 2; ++page) {
    PagePool::PageRef ref;
    if (IndexStatus st = pool_.NewPage(slot_no, page, &ref); st != IndexStatus::kDone) return st;
    if (page == 0) {
      PageBytes bytes;
      EncodeHeader(h, &bytes);
      std::memcpy(ref.bytes(), bytes.data(), kPageSize);
    }
    if (pool_.ReleasePage(ref) != IndexStatus::kDone) return IndexStatus::kNotAnIndex;
  }
  s.current_page = s.root;
  s.current_index = kBeforeFirst;
  // Changes the caller's description: a numeric key asked for with width 10 in layout 3 returns
  // with key_length 8 and key_type 10. Set the width again before using the description for
  // another create.
  d->key_length = key_length;
  d->key_type = h.key_type;
  return IndexStatus::kDone;
}

// Reads page 0 and patches only the root and next free page, so the rest of the header stays as it
// is. The changed flag is cleared only after the page was released without error; after a failure
// it stays set and a later update, flush or close tries again.
IndexStatus IndexEngine::Impl::WriteHeader(int slot_no) {
  HandleSlot& s = pool_.slot(slot_no);
  PagePool::PageRef ref;
  if (IndexStatus st = pool_.GetPage(slot_no, 0, &ref); st != IndexStatus::kDone) return st;
  PageBytes page;
  std::memcpy(page.data(), ref.bytes(), kPageSize);
  // Must come before the copy below: the journal needs the page as it was.
  pool_.journal(slot_no).Capture(0, ref.bytes());
  PatchHeaderPages(s.geometry.layout3, s.root, s.next_free, &page);
  std::memcpy(ref.bytes(), page.data(), kPageSize);
  if (IndexStatus st = pool_.ReleasePage(ref); st != IndexStatus::kDone) return st;
  s.header_changed = false;
  return IndexStatus::kDone;
}

// Goes on after a failed step and remembers the failure, so that the file is closed and the slot
// freed in any case. The header comes first because patching it changes page 0 in the pool, which
// FlushHandle then has to write.
IndexStatus IndexEngine::Impl::Close(IndexHandle* handle) {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  HandleSlot* s = OpenSlot(*handle);
  if (s == nullptr) return IndexStatus::kBadHandle;
  const int slot_no = *handle;
  pool_.ClearStack(slot_no);
  IndexStatus result = IndexStatus::kDone;
  if (s->header_changed && WriteHeader(slot_no) != IndexStatus::kDone) {
    result = IndexStatus::kIoFailure;
  }
  if (pool_.FlushHandle(slot_no) != IndexStatus::kDone) result = IndexStatus::kIoFailure;
  // Writes the held pages of every handle, not just this one's.
  if (!pool_.held().empty() && pool_.WriteHeld() != IndexStatus::kDone) result = IndexStatus::kIoFailure;
  pool_.ForgetHeld(slot_no);
  pool_.journal(slot_no).Detach(result == IndexStatus::kDone);
  pool_.CloseFile(slot_no);
  *s = HandleSlot{};
  *handle = 0;
  return result;
}

IndexStatus IndexEngine::Impl::Flush(IndexHandle handle) {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  HandleSlot* s = OpenSlot(handle);
  if (s == nullptr) return IndexStatus::kBadHandle;
  IndexStatus result = IndexStatus::kDone;
  if (s->header_changed && WriteHeader(handle) != IndexStatus::kDone) result = IndexStatus::kIoFailure;
  if (pool_.FlushHandle(handle) != IndexStatus::kDone) result = IndexStatus::kIoFailure;
  if (!pool_.held().empty() && pool_.WriteHeld() != IndexStatus::kDone) result = IndexStatus::kIoFailure;
  // Syncs only when every write succeeded, and clears the flag only after a successful sync, so a
  // failed flush is made up by the next. The path stack is not cleared here, unlike in Close,
  // which is what keeps the position.
  if (result == IndexStatus::kDone && s->unsynced) {
    if (names_->fs().Sync(s->file) != 0) return IndexStatus::kIoFailure;
    s->unsynced = false;
  }
  return result;
}

IndexStatus IndexEngine::Impl::PrepareKey(const HandleSlot& s, std::string_view key,
                                          bool full_length, WorkKey* work) const {
  const int key_length = s.geometry.key_length;
  // Numeric text is turned into a number of fixed size, so full_length plays no part here and the
  // length is that of a whole key, even for a search.
  if (s.key_type != 0) {
    const std::size_t limit =
        s.geometry.layout3 ? kMaxNumericText : static_cast<std::size_t>(s.key_type);
    if (key.size() > limit) return IndexStatus::kBadKeyLength;
    EncodeNumericKey(s.geometry.layout3, key, work->bytes.data());
    work->length = key_length;
    return IndexStatus::kDone;
  }
  const std::size_t wanted = static_cast<std::size_t>(key_length);
  // Updates need the exact length, searches may give just the beginning. With a key length of 10,
  // "SMI" is a valid search key of length 3, but inserting it gives kBadKeyLength.
  if (full_length ? key.size() != wanted : key.size() > wanted) return IndexStatus::kBadKeyLength;
  std::memcpy(work->bytes.data(), key.data(), key.size());
  work->length = static_cast<int>(key.size());
  work->Prepare();
  return IndexStatus::kDone;
}

IndexStatus IndexEngine::Impl::Find(IndexHandle handle, std::string* key, double* record_no,
                                    FindMode mode) {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  HandleSlot* s = OpenSlot(handle);
  if (s == nullptr) return IndexStatus::kBadHandle;
  const int m = static_cast<int>(mode);
  // A caller can cast any int to FindMode, so the range -2 to 3 is checked before the switch,
  // which has no default.
  if (m < static_cast<int>(FindMode::kFirst) || m > static_cast<int>(FindMode::kAfter)) {
    return IndexStatus::kBadMode;
  }
  Tree tree(pool_, handle);
  WorkKey work;
  if (mode == FindMode::kExact || mode == FindMode::kAfter) {
    if (IndexStatus st = PrepareKey(*s, *key, false, &work); st != IndexStatus::kDone) return st;
    // Applies to kAfter as well as kExact, and to numeric keys. PrepareKey has run by then but
    // accepts an empty key.
    if (key->empty()) mode = FindMode::kFirst;
  }
  IndexStatus st = IndexStatus::kDone;
  switch (mode) {
    case FindMode::kFirst: st = tree.First(); break;
    case FindMode::kPrevious: st = tree.Previous(); break;
    case FindMode::kExact: st = tree.Exact(work); break;
    case FindMode::kNext: st = tree.Next(); break;
    case FindMode::kLast: st = tree.Last(); break;
    case FindMode::kAfter: st = tree.After(work); break;
  }
  if (st != IndexStatus::kDone) return st;
  std::array<std::uint8_t, 104> found;
  std::uint32_t record = 0;
  // *key and *record_no are written only after this last step that can fail, so a failed call
  // leaves both as they were.
  if (st = tree.ReadCurrent(&found, &record); st != IndexStatus::kDone) return st;
  const auto* bytes = reinterpret_cast<const char*>(found.data());
  if (s->key_type != 0) {
    *key = NumericKeyText(s->geometry.layout3, found.data(), s->key_type);
  } else {
    // The whole stored key is returned, also when the search gave only its beginning.
    key->assign(bytes, static_cast<std::size_t>(s->geometry.key_length));
  }
  *record_no = static_cast<double>(record);
  return IndexStatus::kDone;
}

IndexStatus IndexEngine::Impl::Update(IndexHandle handle, std::string_view key, double record_no,
                                      bool insert) {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  HandleSlot* s = OpenSlot(handle);
  if (s == nullptr) return IndexStatus::kBadHandle;
  WorkKey work;
  if (IndexStatus st = PrepareKey(*s, key, true, &work); st != IndexStatus::kDone) return st;
  // NaN needs its own test because every comparison with it is false, so it would pass both range
  // checks. The sign is tested before rounding, and -0.5 is refused too.
  if (std::isnan(record_no) || record_no < 0) return IndexStatus::kNegativeRecordNo;
  const double whole = std::floor(record_no);
  // Layout 2 stores 16 bits, layout 3 32: a larger number would point at
  // another record.
  const double largest = s->geometry.layout3 ? 4294967295.0 : 65535.0;
  // Compared after the fraction is dropped: in layout 2, 65535.7 becomes 65535 and passes, 65536
  // does not. In a delete, 0.4 becomes 0 and so means the first entry with the key.
  if (whole > largest) return IndexStatus::kRecordNoTooLarge;
  const auto record = static_cast<std::uint32_t>(whole);
  Tree tree(pool_, handle);
  const IndexStatus st = insert ? tree.Insert(work, record) : tree.Delete(work, record);
  // Runs after a failed insert or delete too, since some pages may have changed by then, and the
  // stack and the journal have to be settled either way.
  return FinishUpdate(handle, st);
}

IndexStatus IndexEngine::Impl::ReserveInsert(IndexHandle handle, std::string_view key) {
  if (!pool_.ok()) return IndexStatus::kNoPoolMemory;
  HandleSlot* s = OpenSlot(handle);
  if (s == nullptr) return IndexStatus::kBadHandle;
  WorkKey work;
  if (IndexStatus st = PrepareKey(*s, key, true, &work); st != IndexStatus::kDone) return st;
  Tree tree(pool_, handle);
  const IndexStatus st = tree.ReserveInsert(work);
  // No update follows that would release the path through FinishUpdate, so its pool units are let
  // go here.
  pool_.ClearStack(handle);
  return st;
}

void IndexEngine::Impl::ReserveAhead(IndexHandle handle) {
  if (OpenSlot(handle) != nullptr) Tree(pool_, handle).ReserveAhead();
}

IndexStatus IndexEngine::Impl::FinishUpdate(int slot_no, IndexStatus result) {
  HandleSlot& s = pool_.slot(slot_no);
  pool_.ClearStack(slot_no);
  // The header goes out before the journal is finished, so that the rewrite of page 0 is still
  // covered by it. A failure here does not replace an earlier one: the caller sees the first.
  if (s.header_changed && !s.deferred && WriteHeader(slot_no) != IndexStatus::kDone &&
      result == IndexStatus::kDone) {
    result = IndexStatus::kIoFailure;
  }
  // Every page of the update is written: the journal's images are stale.
  const bool written = result != IndexStatus::kIoFailure;
  // Only kIoFailure counts as not written. Refusals such as kDuplicateKey or kKeyNotFound finish
  // the journal in the same way as a success.
  if (pool_.journal(slot_no).Finish(names_->fs(), s.file, written) != 0 &&
      result == IndexStatus::kDone) {
    result = IndexStatus::kIoFailure;
  }
  return result;
}

// Needs no engine, only the name rules that OpenIndex uses. It has to run before the index is
// opened, because opening deals with the journal itself and reports neither an undo nor a journal
// set aside.
IndexJournalRecovery RecoverIndexJournal(const platform::DosNames& names, std::string_view file_name) {
  IndexJournalRecovery r;
  std::string dos_name, path, journal;
  if (!NormaliseName(file_name, &dos_name) || names.Resolve(dos_name, &path) != 0 ||
      names.Resolve(platform::UndoJournalName(dos_name), &journal) != 0 || journal == path) {
    // A name that cannot be used comes back with error 0, the same as when there is no journal;
    // the open that follows reports it.
    return r;
  }
  platform::FileSystem& fs = names.fs();
  bool exists = false;
  if ((r.error = fs.Exists(journal, &exists)) != 0 || !exists) return r;
  platform::FileId index = 0;
  if (int err = fs.Open(path, platform::OpenHow::kExisting, true, &index, platform::Links::kFollowed); err != 0) {
    // A journal without its index file is no error: there is nothing to undo, and the journal
    // stays where it is.
    if (err != ENOENT) r.error = err;
    return r;
  }
  const UndoRecovery u = UndoJournal::Recover(fs, journal, index);
  fs.Close(index);
  r.error = u.error;
  r.undone = u.undone;
  r.aside = u.aside;
  r.problem = u.problem;
  return r;
}

}  // namespace index_engine
