#pragma once
// The page pool: a fixed number of 512-byte units (at most 63) that hold
// the engine's bookkeeping, its handle table, cached pages and the handles'
// path stacks. Its memory does not grow with the files.
//
// Pages missing from the pool are taken from a read-only view of the file
// when the file system gives one (the kernel's cache of the file, shared
// with every other reader, not memory of ours), and read by a call
// otherwise. A page that is only read may stay in the view: its unit is
// taken and referenced as for a copy, but its bytes are read in place
// (through platform::ReadFromMapping) until the page is to change, when
// they are copied into the unit. Writing is never done through the view.
//
// While writes are held (HoldWrites), the pages write-through handles
// release are kept in order beside the pool instead of written, and a page
// missing from the pool is taken from there before the view or the file,
// which do not have it yet: every read of a page's bytes goes through
// GetPage.

#include <array>
#include <cstdint>
#include <vector>

#include "index_engine/handle_slot.h"
#include "index_engine/index_engine.h"
#include "index_engine/page_format.h"
#include "index_engine/undo_journal.h"
#include "platform/file_system.h"

namespace index_engine {

struct PathEntry {
  std::uint32_t page = 0;
  std::uint8_t index = 0;
};

class PagePool {
 public:
  static constexpr int kMaxUnits = 63;
  static constexpr int kMinUnits = 8;
  static constexpr std::uint16_t kNoPage = 0xFFFF;

  // Bookkeeping of one unit. Its reference bit (the clock's second
  // chance) is kept in the pool's mask of them, beside the mask of the
  // units the hand passes by (fixed or pinned), so that the clock finds its
  // unit with a few operations on the masks.
  struct Unit {
    bool fixed = false;       // pool structure or path stack, never a page
    bool dirty = false;       // differs from the page on disk
    int owner = 0;            // handle slot of the page, 0 when free
    int run_length = 0;       // first unit of a fixed run: its length
    std::uint32_t page = kNoPage;
    int pins = 0;             // held by a PageRef: never taken by the hand
    // The page's bytes in the view, when they were not copied into the
    // unit; such a unit is never dirty.
    const std::uint8_t* in_view = nullptr;
    std::int8_t next_in_place = -1;  // the page table's chain
  };

  // A page held in a unit for the length of one step of an operation.
  class PageRef {
   public:
    PageRef() = default;
    PageRef(PageRef&& other) noexcept { *this = std::move(other); }
    PageRef& operator=(PageRef&& other) noexcept;
    ~PageRef() { Reset(); }
    void Reset() {
      if (pool_ != nullptr) {
        pool_->Unpin(unit_);
        pool_ = nullptr;
        unit_ = -1;
      }
    }
    bool held() const { return pool_ != nullptr; }
    // The unit's own copy of the page; not for a page left in the view.
    std::uint8_t* bytes() const;
    // The page's bytes wherever they are: in the view (read them only
    // through platform::ReadFromMapping) or in the unit.
    const std::uint8_t* read_bytes() const {
      const std::uint8_t* view = pool_->units_[static_cast<std::size_t>(unit_)].in_view;
      return view != nullptr ? view : pool_->Buffer(unit_);
    }
    bool in_view() const { return pool_->units_[static_cast<std::size_t>(unit_)].in_view != nullptr; }
    std::uint32_t page() const { return pool_->units_[static_cast<std::size_t>(unit_)].page; }
    int unit() const { return unit_; }

   private:
    friend class PagePool;
    PagePool* pool_ = nullptr;
    int unit_ = -1;
  };

  // Sizes the pool from `bytes` (at most 63 units); ok() is false when it
  // is too small to make.
  PagePool(platform::FileSystem& fs, std::size_t bytes);
  ~PagePool();
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  bool ok() const { return units_.size() >= static_cast<std::size_t>(kMinUnits); }
  int unit_count() const { return static_cast<int>(units_.size()); }
  const Unit& unit(int i) const { return units_[static_cast<std::size_t>(i)]; }
  bool referenced(int i) const { return (referenced_ & Bit(i)) != 0; }
  platform::FileSystem& fs() { return *fs_; }

  // Slots are numbered 1..25.
  HandleSlot& slot(int n) { return slots_[static_cast<std::size_t>(n - 1)]; }
  // The slot's undo journal; every write of its pages goes through it.
  UndoJournal& journal(int n) { return journals_[static_cast<std::size_t>(n - 1)]; }

  // Gives the page of the slot's file, read when it is not cached.
  // kDamaged for a short page, kIoFailure for a failed read. The page is
  // copied into its unit, unless `in_place` lets a page missing from the
  // pool stay in the view; a page found in the pool again is copied then.
  [[nodiscard]] IndexStatus GetPage(int slot, std::uint32_t page, PageRef* out,
                                    bool in_place = false);
  // Copies a page held in the view into its unit (read by a call when the
  // view no longer holds it). On failure the unit is given back and *ref
  // let go.
  [[nodiscard]] IndexStatus Own(PageRef* ref);
  // A zero-filled buffer for a page not yet in the file.
  [[nodiscard]] IndexStatus NewPage(int slot, std::uint32_t page, PageRef* out);
  // The buffer was changed: written at once unless the slot defers writes.
  // kIoFailure when the write fails (the buffer then stays dirty).
  [[nodiscard]] IndexStatus ReleasePage(const PageRef& ref);
  // Writes every dirty page of the slot and frees its units. kIoFailure
  // when a write failed; the units are freed all the same.
  [[nodiscard]] IndexStatus FlushHandle(int slot);
  // Frees the slot's units without writing them, and forgets how long
  // the file was (it may be about to be shortened).
  void DropHandle(int slot);
  // Lets go of the view of the slot's file and closes the file.
  void CloseFile(int slot);

  // Holding writes: from HoldWrites on, a write-through slot's page writes
  // are kept (in order, each write as made) instead of made. WriteHeld
  // makes them in order and, when all succeed, ends the holding; the
  // first that fails stays held with those after it, and holding goes on
  // so that later writes queue behind them. DropHeld forgets the writes
  // held since the last HoldWrites and marks the slots they came from in
  // *touched; their units are freed, since they hold the forgotten bytes.
  struct HeldWrite {
    int slot = 0;
    std::uint32_t page = 0;
    PageBytes bytes{};
  };
  void HoldWrites();
  bool holding() const { return holding_; }
  const std::vector<HeldWrite>& held() const { return held_; }
  [[nodiscard]] IndexStatus WriteHeld();
  void DropHeld(std::array<bool, kHandleCount>* touched);
  // Forgets the held writes of a slot whose file is being closed.
  void ForgetHeld(int slot);

  // The slot's path stack.
  [[nodiscard]] IndexStatus Push(int slot, PathEntry entry);
  // False when the stack is empty; the position is then reset to the root.
  bool Pop(int slot, PathEntry* entry);
  void ClearStack(int slot);
  bool StackContains(int slot, std::uint32_t page) const;
  // Entry `from_top` places below the top (0 the top), from_top < depth.
  PathEntry StackAt(int slot, int from_top) const;

 private:
  // Takes `count` adjacent units for the slot by the clock rule.
  [[nodiscard]] IndexStatus TakeUnits(int slot, std::uint32_t first_page, int count, int* first);
  // Gives the run of `count` free units from `start` to the slot's pages
  // from first_page on, the hand resting after it; dirty units are
  // written first.
  [[nodiscard]] IndexStatus Claim(int slot, std::uint32_t first_page, int start, int count, int* first);
  // Takes a run of fixed units for a path stack, searching from the top.
  [[nodiscard]] IndexStatus TakeFixed(int count, int* first);
  void FreeFixed(int first);
  // The page at `offset` in the view of the slot's file; null when there
  // is no view or the page lies beyond the file's known end.
  const std::uint8_t* InView(int slot, std::uint64_t offset);
  // Fills the unit's buffer with its page: from `from` in the view when
  // given and still there, else by a call.
  [[nodiscard]] IndexStatus Fill(int u, const std::uint8_t* from);
  [[nodiscard]] IndexStatus WriteUnit(int u);
  // Copies the latest held write of the slot's page; false when none.
  bool CopyHeld(int slot, std::uint32_t page, std::uint8_t* into) const;
  void FreeUnit(int u);
  // Takes the unit out of the page table and empties its bookkeeping.
  void Vacate(int u);

  // The page table: which unit holds a page of a slot, found in constant
  // time. A unit holding a page is in the chain of its place (one of 64,
  // chosen from slot and page number), linked through Unit::next_in_place;
  // -1 ends a chain.
  static constexpr int kTablePlaces = 128;
  static int Place(int owner, std::uint32_t page) {
    return static_cast<int>(((page * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(owner) * 0x85EBCA77u)) >> 25);
  }
  int Lookup(int owner, std::uint32_t page) const;
  void Enter(int u);
  void Remove(int u);
  static std::uint64_t Bit(int u) { return std::uint64_t{1} << u; }
  void Pin(int u) {
    ++units_[static_cast<std::size_t>(u)].pins;
    passed_by_ |= Bit(u);
  }
  void Unpin(int u) {
    Unit& x = units_[static_cast<std::size_t>(u)];
    if (--x.pins == 0 && !x.fixed) passed_by_ &= ~Bit(u);
  }
  std::uint8_t* Buffer(int u) { return buffers_[static_cast<std::size_t>(u)].data(); }
  const std::uint8_t* Buffer(int u) const { return buffers_[static_cast<std::size_t>(u)].data(); }

  // A view of one slot's file. It spans the largest file the page numbers
  // can address, so it never needs remapping as the file grows; only the
  // bytes below the file's known size are read through it.
  struct FileView {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t known_size = 0;
    bool refused = false;  // the file system gives no views: read by calls
  };
  static constexpr std::uint64_t kViewSpan = (std::uint64_t{kMaxPageNumber} + 1) * kPageSize;
  FileView& ViewOf(int slot) { return views_[static_cast<std::size_t>(slot - 1)]; }

  platform::FileSystem* fs_;
  std::vector<Unit> units_;
  std::vector<PageBytes> buffers_;
  std::array<HandleSlot, kHandleCount> slots_{};
  std::array<FileView, kHandleCount> views_{};
  std::array<UndoJournal, kHandleCount> journals_{};
  std::array<std::int8_t, kTablePlaces> table_;
  std::uint64_t referenced_ = 0;  // bit u: unit u's reference bit
  std::uint64_t passed_by_ = 0;   // bit u: unit u is fixed or pinned
  int hand_ = 0;
  bool holding_ = false;
  std::vector<HeldWrite> held_;
  std::size_t held_from_ = 0;  // the first write of the present HoldWrites
};

}  // namespace index_engine
