// The page pool's rules.
//
// Units. The first (4n + 276 + 509) div 512 units are the bookkeeping run
// and the next one is the handle table; both are fixed for the life of the
// pool. The remaining units hold pages or path-stack entries. A unit is in
// one of these states:
//
//     free --TakeUnits--> page (referenced) --hand passes--> page (unreferenced)
//       ^                   ^   |                                |
//       |                   +---+-- GetPage finds it again ------+
//       |                       |                                |
//       +--- FlushHandle, DropHandle ---------------+-- TakeUnits reuses it
//       +--- FreeFixed <-- fixed (path stack) <--- TakeFixed
//
// The clock (second chance). TakeUnits scans from the hand for a run of
// adjacent units that are free: not fixed, not referenced and not pinned.
// A unit that ends a run loses its reference bit as the hand passes (unless
// pinned), so a second circle finds what the first circle released; after
// two circles the pool has no room (kNoFreeBuffer). A run never wraps past
// the last unit. The hand rests on the unit after the run.
//
// The page table finds the unit of a (slot, page) without scanning the
// units; it is bookkeeping beside the unit table, changed with it wherever
// a unit takes or gives up a page, and never changes which unit the hand
// takes.
//
// Invariants:
// - A pinned unit (held by a PageRef) is never taken and never loses its
//   reference bit: an operation's pages stay put while it works on them.
// - A dirty unit is written before it is reused; if that write fails the
//   unit is kept and the take fails (kIoFailure), so no change is lost.
// - Write-through slots have no dirty unit after a successful release.
// - A slot owns at most one unit per page number.
// - Path stack units are fixed, owner 0, and hold no page number.
// - The page table holds exactly the units that hold a page.
// - A unit whose page stays in the view is clean; before its page changes
//   it is copied into the unit (Own).
// - A view's known size never exceeds the file's length: it is learnt from
//   the file when a page lies beyond it, and forgotten (DropHandle) before
//   the engine shortens a file, so nothing past the end is read through
//   the view.

#include "index_engine/page_pool.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "platform/mapped_copy.h"

namespace index_engine {
namespace {

constexpr int kStackFirstEntry = 4;
constexpr int kStackLastEntry = 509;
constexpr int kStackEntrySize = 3;

}  // namespace

PagePool::PageRef& PagePool::PageRef::operator=(PageRef&& other) noexcept {
  if (this != &other) {
    Reset();
    pool_ = other.pool_;
    unit_ = other.unit_;
    other.pool_ = nullptr;
    other.unit_ = -1;
  }
  return *this;
}

std::uint8_t* PagePool::PageRef::bytes() const {
  assert(!in_view());
  return pool_->Buffer(unit_);
}

PagePool::PagePool(platform::FileSystem& fs, std::size_t bytes) : fs_(&fs) {
  table_.fill(-1);
  const std::size_t units = std::min<std::size_t>(bytes / kPageSize, kMaxUnits);
  if (units < static_cast<std::size_t>(kMinUnits)) return;
  units_.resize(units);
  buffers_.resize(units);
  const int n = static_cast<int>(units);
  const int bookkeeping = (4 * n + 276 + 509) / 512;
  for (int u = 0; u <= bookkeeping; ++u) {
    units_[static_cast<std::size_t>(u)].fixed = true;
    passed_by_ |= Bit(u);
  }
  units_[0].run_length = bookkeeping;
  units_[static_cast<std::size_t>(bookkeeping)].run_length = 1;  // the handle table
  hand_ = bookkeeping + 1;
}

PagePool::~PagePool() {
  for (const FileView& v : views_) {
    if (v.bytes != nullptr) fs_->Unmap(v.bytes, kViewSpan);
  }
}

const std::uint8_t* PagePool::InView(int slot_no, std::uint64_t offset) {
  FileView& v = ViewOf(slot_no);
  const std::uint64_t end = offset + kPageSize;
  if (v.refused || end > kViewSpan) return nullptr;
  if (end > v.known_size) {
    const platform::FileId file = slot(slot_no).file;
    if (v.bytes == nullptr && fs_->Map(file, kViewSpan, &v.bytes) != 0) {
      v = FileView{nullptr, 0, true};
      return nullptr;
    }
    std::uint64_t size = 0;
    if (fs_->Size(file, &size) != 0) return nullptr;
    v.known_size = size;
    if (end > size) return nullptr;
  }
  return v.bytes + offset;
}

IndexStatus PagePool::Fill(int u, const std::uint8_t* from) {
  Unit& x = units_[static_cast<std::size_t>(u)];
  if (from != nullptr) {
    if (platform::CopyFromMapping(Buffer(u), from, kPageSize)) {
      x.in_view = nullptr;
      return IndexStatus::kDone;
    }
    // The file was shortened from outside: its size is asked again, and
    // what lies past its end is read by calls, which report it.
    ViewOf(x.owner).known_size = 0;
  }
  std::size_t got = 0;
  const int err = fs_->Read(slot(x.owner).file, std::uint64_t{x.page} * kPageSize, Buffer(u),
                            kPageSize, &got);
  if (err != 0) return IndexStatus::kIoFailure;
  if (got != kPageSize) return IndexStatus::kDamaged;
  x.in_view = nullptr;  // until here a holder still reads the page in the view
  return IndexStatus::kDone;
}

int PagePool::Lookup(int owner, std::uint32_t page) const {
  for (int u = table_[static_cast<std::size_t>(Place(owner, page))]; u >= 0;
       u = units_[static_cast<std::size_t>(u)].next_in_place) {
    const Unit& x = units_[static_cast<std::size_t>(u)];
    if (x.owner == owner && x.page == page) return u;
  }
  return -1;
}

void PagePool::Enter(int u) {
  Unit& x = units_[static_cast<std::size_t>(u)];
  std::int8_t& head = table_[static_cast<std::size_t>(Place(x.owner, x.page))];
  x.next_in_place = head;
  head = static_cast<std::int8_t>(u);
}

void PagePool::Remove(int u) {
  const Unit& x = units_[static_cast<std::size_t>(u)];
  std::int8_t* link = &table_[static_cast<std::size_t>(Place(x.owner, x.page))];
  while (*link != u) link = &units_[static_cast<std::size_t>(*link)].next_in_place;
  *link = x.next_in_place;
}

void PagePool::Vacate(int u) {
  Unit& x = units_[static_cast<std::size_t>(u)];
  if (!x.fixed && x.owner != 0 && x.page != kNoPage) Remove(u);
  x = Unit{};
  referenced_ &= ~Bit(u);
  passed_by_ &= ~Bit(u);
}

IndexStatus PagePool::WriteUnit(int u) {
  Unit& x = units_[static_cast<std::size_t>(u)];
  HandleSlot& s = slot(x.owner);
  if (holding_ && !s.deferred) {
    HeldWrite& h = held_.emplace_back();
    h.slot = x.owner;
    h.page = x.page;
    std::memcpy(h.bytes.data(), Buffer(u), kPageSize);
    x.dirty = false;
    s.unsynced = true;
    return IndexStatus::kDone;
  }
  // A page's before-image reaches the journal before the page is
  // overwritten; when it cannot, the page is not written either.
  if (journal(x.owner).BeforeWrite(*fs_, s.file) != 0) return IndexStatus::kIoFailure;
  if (fs_->Write(s.file, std::uint64_t{x.page} * kPageSize, Buffer(u), kPageSize) != 0) {
    s.reserved.Forget();  // a write cut back may have given the space up
    return IndexStatus::kIoFailure;
  }
  x.dirty = false;
  s.unsynced = true;
  return IndexStatus::kDone;
}

void PagePool::FreeUnit(int u) {
  assert(units_[static_cast<std::size_t>(u)].pins == 0 && !units_[static_cast<std::size_t>(u)].fixed);
  Vacate(u);
}

IndexStatus PagePool::TakeUnits(int slot_no, std::uint32_t first_page, int count, int* first) {
  const int n = unit_count();
  if (count > n) return IndexStatus::kTooManyBuffers;
  if (count == 1) {
    // The same two circles from the hand, on the masks: the hand takes the
    // first unit from it on that is neither passed by nor referenced, and
    // clears the reference bits of the units it passes on the way; when
    // the first circle finds none, it has cleared them all, and the second
    // takes the first unit it may take.
    const std::uint64_t all = Bit(n) - 1;
    const std::uint64_t after_hand = all & ~(Bit(hand_) - 1);
    const std::uint64_t open = all & ~passed_by_;
    if (open == 0) return IndexStatus::kNoFreeBuffer;
    const std::uint64_t unreferenced = open & ~referenced_;
    int u = 0;
    std::uint64_t passed = 0;
    if ((unreferenced & after_hand) != 0) {
      u = std::countr_zero(unreferenced & after_hand);
      passed = open & after_hand & (Bit(u) - 1);
    } else if ((unreferenced & ~after_hand) != 0) {
      u = std::countr_zero(unreferenced & ~after_hand);
      passed = open & (after_hand | (Bit(u) - 1));
    } else {
      u = std::countr_zero((open & after_hand) != 0 ? open & after_hand : open);
      passed = open;
    }
    referenced_ &= ~passed;
    return Claim(slot_no, first_page, u, 1, first);
  }
  for (int circle = 0; circle < 2; ++circle) {
    int run = 0;
    int start = 0;
    for (int step = 0, u = hand_; step < n; ++step, u = u + 1 < n ? u + 1 : 0) {
      if (u == 0) run = 0;  // runs do not wrap around the end
      const bool open = (passed_by_ & Bit(u)) == 0;
      if (open && (referenced_ & Bit(u)) == 0) {
        if (run == 0) start = u;
        if (++run < count) continue;
        return Claim(slot_no, first_page, start, count, first);
      }
      if (open) referenced_ &= ~Bit(u);
      run = 0;
    }
  }
  return IndexStatus::kNoFreeBuffer;
}

IndexStatus PagePool::Claim(int slot_no, std::uint32_t first_page, int start, int count, int* first) {
  const int n = unit_count();
  hand_ = start + count < n ? start + count : 0;
  for (int i = 0; i < count; ++i) {
    if (units_[static_cast<std::size_t>(start + i)].dirty && WriteUnit(start + i) != IndexStatus::kDone) {
      return IndexStatus::kIoFailure;
    }
  }
  for (int i = 0; i < count; ++i) {
    Vacate(start + i);
    Unit& t = units_[static_cast<std::size_t>(start + i)];
    t.owner = slot_no;
    referenced_ |= Bit(start + i);
    t.page = first_page + static_cast<std::uint32_t>(i);
    Enter(start + i);
  }
  *first = start;
  return IndexStatus::kDone;
}

IndexStatus PagePool::GetPage(int slot_no, std::uint32_t page, PageRef* out, bool in_place) {
  out->Reset();
  int u = Lookup(slot_no, page);
  if (u >= 0) {
    Unit& x = units_[static_cast<std::size_t>(u)];
    referenced_ |= Bit(u);
    // A page found again is copied into its unit: a page used often is
    // then read there, without the guard a read in the view needs.
    if (x.in_view != nullptr) {
      if (IndexStatus st = Fill(u, x.in_view); st != IndexStatus::kDone) {
        if (x.pins == 0) FreeUnit(u);
        return st;
      }
    }
  } else {
    if (IndexStatus s = TakeUnits(slot_no, page, 1, &u); s != IndexStatus::kDone) return s;
    // A held page is not yet in the file or its view.
    if (!CopyHeld(slot_no, page, Buffer(u))) {
      const std::uint8_t* from = InView(slot_no, std::uint64_t{page} * kPageSize);
      if (from != nullptr && in_place) {
        units_[static_cast<std::size_t>(u)].in_view = from;
      } else if (IndexStatus st = Fill(u, from); st != IndexStatus::kDone) {
        FreeUnit(u);
        return st;
      }
    }
  }
  Pin(u);
  out->pool_ = this;
  out->unit_ = u;
  return IndexStatus::kDone;
}

IndexStatus PagePool::Own(PageRef* ref) {
  const int u = ref->unit_;
  Unit& x = units_[static_cast<std::size_t>(u)];
  if (x.in_view == nullptr) return IndexStatus::kDone;
  const IndexStatus st = Fill(u, x.in_view);
  if (st != IndexStatus::kDone) {
    ref->Reset();
    if (x.pins == 0) FreeUnit(u);
  }
  return st;
}

IndexStatus PagePool::NewPage(int slot_no, std::uint32_t page, PageRef* out) {
  out->Reset();
  if (const int u = Lookup(slot_no, page); u >= 0 && units_[static_cast<std::size_t>(u)].pins == 0) {
    FreeUnit(u);
  }
  int u = 0;
  if (IndexStatus s = TakeUnits(slot_no, page, 1, &u); s != IndexStatus::kDone) return s;
  std::memset(Buffer(u), 0, kPageSize);
  Pin(u);
  out->pool_ = this;
  out->unit_ = u;
  return IndexStatus::kDone;
}

IndexStatus PagePool::ReleasePage(const PageRef& ref) {
  Unit& x = units_[static_cast<std::size_t>(ref.unit_)];
  x.dirty = true;
  if (slot(x.owner).deferred) return IndexStatus::kDone;
  return WriteUnit(ref.unit_);
}

IndexStatus PagePool::FlushHandle(int slot_no) {
  IndexStatus result = IndexStatus::kDone;
  for (int u = 0; u < unit_count(); ++u) {
    Unit& x = units_[static_cast<std::size_t>(u)];
    if (x.fixed || x.owner != slot_no) continue;
    if (x.dirty && WriteUnit(u) != IndexStatus::kDone) result = IndexStatus::kIoFailure;
    FreeUnit(u);
  }
  return result;
}

void PagePool::DropHandle(int slot_no) {
  for (int u = 0; u < unit_count(); ++u) {
    const Unit& x = units_[static_cast<std::size_t>(u)];
    if (!x.fixed && x.owner == slot_no) FreeUnit(u);
  }
  ViewOf(slot_no).known_size = 0;
}

bool PagePool::CopyHeld(int slot_no, std::uint32_t page, std::uint8_t* into) const {
  for (auto h = held_.rbegin(); h != held_.rend(); ++h) {
    if (h->slot == slot_no && h->page == page) {
      std::memcpy(into, h->bytes.data(), kPageSize);
      return true;
    }
  }
  return false;
}

void PagePool::HoldWrites() {
  holding_ = true;
  held_from_ = held_.size();
  for (UndoJournal& j : journals_) j.Suspend(true);
}

IndexStatus PagePool::WriteHeld() {
  IndexStatus result = IndexStatus::kDone;
  std::size_t done = 0;
  for (; done < held_.size(); ++done) {
    const HeldWrite& h = held_[done];
    HandleSlot& s = slot(h.slot);
    if (fs_->Write(s.file, std::uint64_t{h.page} * kPageSize, h.bytes.data(), kPageSize) != 0) {
      s.reserved.Forget();  // a write cut back may have given the space up
      result = IndexStatus::kIoFailure;
      break;
    }
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
  // What stays held was asked to be written: no DropHeld forgets it.
  held_from_ = held_.size();
  if (held_.empty()) {
    holding_ = false;
    for (UndoJournal& j : journals_) j.Suspend(false);
  }
  return result;
}

void PagePool::DropHeld(std::array<bool, kHandleCount>* touched) {
  touched->fill(false);
  for (std::size_t i = held_from_; i < held_.size(); ++i) (*touched)[static_cast<std::size_t>(held_[i].slot - 1)] = true;
  held_.resize(held_from_);
  for (int n = 1; n <= kHandleCount; ++n) {
    if ((*touched)[static_cast<std::size_t>(n - 1)]) DropHandle(n);
  }
  if (held_.empty()) {
    holding_ = false;
    for (UndoJournal& j : journals_) j.Suspend(false);
  }
}

void PagePool::ForgetHeld(int slot_no) {
  const std::size_t from = held_from_;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].slot == slot_no) {
      if (i < from) --held_from_;
      continue;
    }
    held_[kept++] = held_[i];
  }
  held_.resize(kept);
  if (held_.empty() && held_from_ == 0) {
    holding_ = false;
    for (UndoJournal& j : journals_) j.Suspend(false);
  }
}

void PagePool::CloseFile(int slot_no) {
  FileView& v = ViewOf(slot_no);
  if (v.bytes != nullptr) fs_->Unmap(v.bytes, kViewSpan);
  v = FileView{};
  fs_->Close(slot(slot_no).file);
}

IndexStatus PagePool::TakeFixed(int count, int* first) {
  for (int start = unit_count() - count; start >= 0; start -= count) {
    bool usable = true;
    for (int u = start; u < start + count && usable; ++u) {
      const Unit& x = units_[static_cast<std::size_t>(u)];
      usable = !x.fixed && x.pins == 0;
    }
    for (int u = start; u < start + count && usable; ++u) {
      if (units_[static_cast<std::size_t>(u)].dirty) usable = WriteUnit(u) == IndexStatus::kDone;
    }
    if (!usable) continue;
    for (int u = start; u < start + count; ++u) {
      Vacate(u);
      units_[static_cast<std::size_t>(u)].fixed = true;
      passed_by_ |= Bit(u);
    }
    units_[static_cast<std::size_t>(start)].run_length = count;
    *first = start;
    return IndexStatus::kDone;
  }
  return IndexStatus::kNoFreeBuffer;
}

void PagePool::FreeFixed(int first) {
  Unit& head = units_[static_cast<std::size_t>(first)];
  assert(head.fixed && head.run_length >= 1 && head.page == kNoPage);
  const int count = head.run_length;
  for (int u = first; u < first + count; ++u) {
    units_[static_cast<std::size_t>(u)] = Unit{};
    referenced_ &= ~Bit(u);
    passed_by_ &= ~Bit(u);
  }
}

IndexStatus PagePool::Push(int slot_no, PathEntry entry) {
  HandleSlot& s = slot(slot_no);
  int top = s.stack_unit >= 0 ? static_cast<int>(Load16(Buffer(s.stack_unit) + 2)) : 0;
  if (s.stack_unit < 0 || top + kStackEntrySize > kStackLastEntry) {
    int u = 0;
    if (IndexStatus st = TakeFixed(1, &u); st != IndexStatus::kDone) return st;
    Store16(Buffer(u), static_cast<std::uint32_t>(s.stack_unit < 0 ? 0 : s.stack_unit));
    s.stack_unit = u;
    top = kStackFirstEntry;
  } else {
    top += kStackEntrySize;
  }
  std::uint8_t* b = Buffer(s.stack_unit);
  Store16(b + top, entry.page);
  b[top + 2] = entry.index;
  Store16(b + 2, static_cast<std::uint32_t>(top));
  ++s.stack_depth;
  return IndexStatus::kDone;
}

bool PagePool::Pop(int slot_no, PathEntry* entry) {
  HandleSlot& s = slot(slot_no);
  while (s.stack_unit >= 0) {
    std::uint8_t* b = Buffer(s.stack_unit);
    const int top = static_cast<int>(Load16(b + 2));
    if (top < kStackFirstEntry) {
      const int previous = static_cast<int>(Load16(b));
      FreeFixed(s.stack_unit);
      s.stack_unit = previous == 0 ? -1 : previous;
      continue;
    }
    entry->page = Load16(b + top);
    entry->index = b[top + 2];
    Store16(b + 2, static_cast<std::uint32_t>(top - kStackEntrySize));
    --s.stack_depth;
    return true;
  }
  s.current_page = s.root;
  s.current_index = kBeforeFirst;
  s.resting_before = false;
  return false;
}

void PagePool::ClearStack(int slot_no) {
  HandleSlot& s = slot(slot_no);
  while (s.stack_unit >= 0) {
    const int previous = static_cast<int>(Load16(Buffer(s.stack_unit)));
    FreeFixed(s.stack_unit);
    s.stack_unit = previous == 0 ? -1 : previous;
  }
  s.stack_depth = 0;
  s.current_page = s.root;
  s.current_index = kBeforeFirst;
  s.resting_before = false;
}

PathEntry PagePool::StackAt(int slot_no, int from_top) const {
  const HandleSlot& s = slots_[static_cast<std::size_t>(slot_no - 1)];
  assert(from_top >= 0 && from_top < s.stack_depth);
  int u = s.stack_unit;
  while (true) {
    const std::uint8_t* b = Buffer(u);
    const int top = static_cast<int>(Load16(b + 2));
    const int held = top < kStackFirstEntry ? 0 : (top - kStackFirstEntry) / kStackEntrySize + 1;
    if (from_top < held) {
      const int at = top - from_top * kStackEntrySize;
      return PathEntry{Load16(b + at), b[at + 2]};
    }
    from_top -= held;
    u = static_cast<int>(Load16(b));
  }
}

bool PagePool::StackContains(int slot_no, std::uint32_t page) const {
  int u = slots_[static_cast<std::size_t>(slot_no - 1)].stack_unit;
  while (u >= 0) {
    const std::uint8_t* b = Buffer(u);
    const int top = static_cast<int>(Load16(b + 2));
    for (int at = kStackFirstEntry; at <= top; at += kStackEntrySize) {
      if (Load16(b + at) == page) return true;
    }
    const int previous = static_cast<int>(Load16(b));
    u = previous == 0 ? -1 : previous;
  }
  return false;
}

}  // namespace index_engine
