#pragma once
// The B+tree of one open index: searching, stepping and the two updates,
// on top of the page pool. Tree invariants the code keeps:
//   1. A leaf's entries and trailing child have ChildPage 0; an interior
//      page's are all non-zero, and it holds at least one key between
//      operations.
//   2. Entries are in ascending key order; equal keys in insertion order.
//   3. Each separator equals the largest key (and its record number) of the
//      subtree it bounds; the trailing subtree holds keys >= the last one.
//   4. Pages are appended at NextFreePage and never reused; their disk
//      space is reserved before the first of an insert's pages is written.
// Pages read from disk are checked before use: a count above MaxKeys, a
// child beyond the file or one already on the path (a cycle) gives
// kDamaged rather than a wrong access or an endless descent.

#include <array>
#include <cstdint>

#include "index_engine/index_engine.h"
#include "index_engine/page_pool.h"

namespace index_engine {

// A prepared search key: `length` bytes to compare (a shorter character key
// matches every key it begins; a numeric key always has the full length).
struct WorkKey {
  std::array<std::uint8_t, 104> bytes{};
  int length = 0;
};

class Tree {
 public:
  Tree(PagePool& pool, int slot) : pool_(&pool), slot_no_(slot), s_(&pool.slot(slot)) {}

  // Position moves of FindKey. On kDone the position is on an entry.
  [[nodiscard]] IndexStatus First();
  [[nodiscard]] IndexStatus Last();
  [[nodiscard]] IndexStatus Next();
  [[nodiscard]] IndexStatus Previous();
  [[nodiscard]] IndexStatus Exact(const WorkKey& key);
  [[nodiscard]] IndexStatus After(const WorkKey& key);

  // The key bytes and record number at the position.
  [[nodiscard]] IndexStatus ReadCurrent(std::array<std::uint8_t, 104>* key,
                                        std::uint32_t* record);

  [[nodiscard]] IndexStatus Insert(const WorkKey& key, std::uint32_t record);
  [[nodiscard]] IndexStatus Delete(const WorkKey& key, std::uint32_t record);

 private:
  using PageRef = PagePool::PageRef;

  // A separator or entry being moved between pages.
  struct IndexEntry {
    std::uint32_t child = 0;
    std::uint32_t record = 0;
    std::array<std::uint8_t, 104> key{};
  };

  int Compare(const WorkKey& key, const std::uint8_t* entry_key) const;
  IndexEntry EntryAt(const TreePage& page, int i) const;
  TreePage View(const PageRef& ref) const { return TreePage(ref.bytes(), s_->geometry); }
  // Gets a page and checks its count against MaxKeys.
  [[nodiscard]] IndexStatus Load(std::uint32_t page, PageRef* ref);
  // Pushes (page, i) and makes child the current page, after checking that
  // the child lies in the file and is not already on the path.
  [[nodiscard]] IndexStatus Descend(std::uint32_t page, int i, std::uint32_t child);
  // From the current page down the first (or last) children to a leaf; the
  // position rests on its first (or last) entry. *empty when it has none.
  [[nodiscard]] IndexStatus DescendToEdge(bool last, bool* empty);
  // From a finished leaf to the first entry of the next (previous) leaf.
  [[nodiscard]] IndexStatus AdvanceLeaf();
  [[nodiscard]] IndexStatus RetreatLeaf();
  // Descends from the root to the first entry equal to the key
  // (after_equals false; *found tells whether there is one, else the
  // position rests where the key would go), or to the place right after
  // all equal entries, in front of the first greater one (after_equals
  // true; *found tells whether an equal key exists).
  [[nodiscard]] IndexStatus Search(const WorkKey& key, bool after_equals, bool* found);
  // New pages an insert at the position needs, before anything is written.
  [[nodiscard]] IndexStatus PagesNeeded(int* needed);
  // Inserts the entry at index i of the current leaf, splitting upwards.
  [[nodiscard]] IndexStatus InsertAt(int i, IndexEntry entry);
  // Climbs from page x after a deletion (see tree_update.cpp).
  [[nodiscard]] IndexStatus Climb(bool bypass, std::uint32_t x_trailing, bool pending,
                                  const IndexEntry& replacement);
  [[nodiscard]] IndexStatus CollapseRoot();
  // The steps of Delete; Delete adds the outcome of the writes.
  [[nodiscard]] IndexStatus DeleteAt(const WorkKey& key, std::uint32_t record);
  // Writes a changed page. When the write fails the page stays changed in
  // the pool (written again before its unit is reused, or at close) and the
  // update goes on: stopping half-way would leave pages in the pool that
  // belong to no whole tree, and they would reach the file later. The
  // failure is the update's result.
  void Write(const PageRef& ref);

  PagePool* pool_;
  int slot_no_;
  HandleSlot* s_;
  IndexStatus write_failure_ = IndexStatus::kDone;
};

}  // namespace index_engine
