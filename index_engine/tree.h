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
// Searching and stepping read pages in place, where the pool leaves them
// in the file's view; a page is copied into its unit only to change it.

#include <array>
#include <cstdint>
#include <type_traits>

#include "index_engine/index_engine.h"
#include "index_engine/page_pool.h"
#include "platform/mapped_copy.h"

namespace index_engine {

// A prepared search key: `length` bytes to compare (a shorter character key
// matches every key it begins; a numeric key always has the full length).
struct WorkKey {
  std::array<std::uint8_t, 104> bytes;  // the first `length` are set
  int length = 0;
  // The first eight bytes read as one number, most significant first
  // (set by Prepare when length is at least 8).
  std::uint64_t head = 0;

  // Sets `head` from the bytes.
  void Prepare() {
    if (length < 8) return;
    std::uint64_t h = 0;
    for (int i = 0; i < 8; ++i) h = h << 8 | bytes[static_cast<std::size_t>(i)];
    head = h;
  }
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
  // The space of the new pages an Insert of the key would need, and no
  // more; then, apart, the space of the next splits' pages.
  [[nodiscard]] IndexStatus ReserveInsert(const WorkKey& key);
  void ReserveAhead();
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
  // Gets a page into its unit, to change it, and checks its count against
  // MaxKeys.
  [[nodiscard]] IndexStatus Load(std::uint32_t page, PageRef* ref);
  // Gets a page to read it, perhaps in place in the view: its bytes are
  // then read only through ReadPage.
  [[nodiscard]] IndexStatus Peek(std::uint32_t page, PageRef* ref);
  // Runs read(bytes) on the page's bytes. For a page in the view it runs
  // guarded; when the view no longer holds the page, the page is read by a
  // call into its unit and read runs again there (so read starts its
  // results afresh each time). read may keep results only in plain
  // variables: it is cut short by a fault.
  template <typename Read>
  [[nodiscard]] IndexStatus ReadPage(PageRef* ref, Read& read);
  // The count of a page read in place and, when `child_at` gives an index
  // for that count (negative: none), that entry's child. kDamaged for a
  // count above MaxKeys.
  template <typename ChildAt>
  [[nodiscard]] IndexStatus ReadCountAndChild(std::uint32_t page, ChildAt child_at, int* count,
                                              std::uint32_t* child);
  // Pushes (page, i) and makes child the current page, after checking that
  // the child lies in the file and is not already on the path.
  [[nodiscard]] IndexStatus Descend(std::uint32_t page, int i, std::uint32_t child);
  // From the current page down the first (or last) children to a leaf; the
  // position rests on its first (or last) entry. *empty when it has none.
  [[nodiscard]] IndexStatus DescendToEdge(bool last, bool* empty);
  // From a finished page up to the next subtree on the right: pops until a
  // parent has one and descends into it (kNoMoreEntries, PastEnd, at the
  // end of the index).
  [[nodiscard]] IndexStatus ClimbToNextSubtree();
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
  // Starts the journal of an insert whose splits add `needed` pages.
  [[nodiscard]] IndexStatus ProtectSplits(int needed);
  // Inserts the entry at index i of the current leaf, splitting upwards.
  [[nodiscard]] IndexStatus InsertAt(int i, IndexEntry entry);
  // From the first entry equal to the key, steps forward to the entry with
  // this record number: kKeyNotFound when the equal entries end at a
  // greater key, kNoMoreEntries when they end the index.
  [[nodiscard]] IndexStatus StepToRecord(const WorkKey& key, std::uint32_t record);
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
  // The page is about to change: a protected update keeps its old bytes.
  void Changing(const PageRef& ref) {
    found_.valid = false;
    pool_->journal(slot_no_).Capture(ref.page(), ref.bytes());
  }

  // The leaf entry a search stopped on, read while its page was scanned,
  // for the ReadCurrent that follows (valid until a page changes).
  struct FoundEntry {
    bool valid = false;
    std::uint32_t page = 0;
    int index = 0;
    std::uint32_t record = 0;
    std::array<std::uint8_t, 104> key;
  };
  FoundEntry found_;

  PagePool* pool_;
  int slot_no_;
  HandleSlot* s_;
  IndexStatus write_failure_ = IndexStatus::kDone;
};

template <typename Read>
IndexStatus Tree::ReadPage(PageRef* ref, Read& read) {
  static_assert(std::is_trivially_destructible_v<Read>, "a guarded read may be cut short");
  if (!ref->in_view()) {
    read(ref->read_bytes());
    return IndexStatus::kDone;
  }
  struct Guarded {
    Read* read;
    const std::uint8_t* bytes;
  } guarded{&read, ref->read_bytes()};
  if (platform::ReadFromMapping(
          [](void* c) {
            auto* g = static_cast<Guarded*>(c);
            (*g->read)(g->bytes);
          },
          &guarded)) {
    return IndexStatus::kDone;
  }
  if (IndexStatus st = pool_->Own(ref); st != IndexStatus::kDone) return st;
  read(ref->read_bytes());
  return IndexStatus::kDone;
}

template <typename ChildAt>
IndexStatus Tree::ReadCountAndChild(std::uint32_t page, ChildAt child_at, int* count,
                                    std::uint32_t* child) {
  PageRef ref;
  if (IndexStatus st = Peek(page, &ref); st != IndexStatus::kDone) return st;
  const Geometry& g = s_->geometry;
  std::uint32_t raw = 0;
  std::uint32_t c = 0;
  auto read = [&](const std::uint8_t* bytes) {
    const ReadOnlyPage p(bytes, g);
    raw = p.RawKeyCount();
    c = 0;
    if (raw > static_cast<std::uint32_t>(g.max_keys)) return;
    const int at = child_at(static_cast<int>(raw));
    if (at >= 0) c = p.Child(at);
  };
  if (IndexStatus st = ReadPage(&ref, read); st != IndexStatus::kDone) return st;
  if (raw > static_cast<std::uint32_t>(g.max_keys)) return IndexStatus::kDamaged;
  *count = static_cast<int>(raw);
  *child = c;
  return IndexStatus::kDone;
}

}  // namespace index_engine
