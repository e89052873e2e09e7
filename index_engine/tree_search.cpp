// Searching and stepping. The position is the current page and entry index
// with the path stack holding (page, index) of every page above it, so
// climbing pops instead of searching. Next and Previous climb until a parent
// has a further subtree on that side and descend its edge.

#include <algorithm>
#include <cstring>

#include "index_engine/numeric_keys.h"
#include "index_engine/tree.h"

namespace index_engine {

// Character keys compare over the search key's length only: "AB" with length 2 gives 0 against a
// stored "ABC". Zero therefore means "begins with" for a short key, and a run of equal entries may
// hold different stored keys.
int Tree::Compare(const WorkKey& key, const std::uint8_t* entry_key) const {
  if (s_->key_type != 0) return CompareNumericKeys(s_->geometry.layout3, key.bytes.data(), entry_key);
  const int c = std::memcmp(key.bytes.data(), entry_key, static_cast<std::size_t>(key.length));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Copies the entry, so the result stays good after the page is changed or released. The index is
// not checked against the key count.
Tree::IndexEntry Tree::EntryAt(const TreePage& page, int i) const {
  IndexEntry e;
  e.child = page.Child(i);
  e.record = page.RecordNo(i);
  std::memcpy(e.key.data(), page.Key(i), static_cast<std::size_t>(s_->geometry.key_length));
  return e;
}

// Callers index entries up to the page's own count, so the count is checked here, once for every
// page they load.
IndexStatus Tree::Load(std::uint32_t page, PageRef* ref) {
  if (IndexStatus st = pool_->GetPage(slot_no_, page, ref); st != IndexStatus::kDone) return st;
  if (View(*ref).RawKeyCount() > static_cast<std::uint32_t>(s_->geometry.max_keys)) {
    return IndexStatus::kDamaged;  // more entries than a page can hold
  }
  return IndexStatus::kDone;
}

IndexStatus Tree::Descend(std::uint32_t page, int i, std::uint32_t child) {
  // The page being left is not on the stack yet, so StackContains can't see it and a child equal
  // to it needs its own test.
  if (child > kMaxPageNumber || child >= s_->next_free || child == page ||
      pool_->StackContains(slot_no_, child)) {
    return IndexStatus::kDamaged;  // beyond the file, or a cycle
  }
  if (IndexStatus st = pool_->Push(slot_no_, PathEntry{page, static_cast<std::uint8_t>(i)});
      st != IndexStatus::kDone) {
    return st;
  }
  // Set only after the push has succeeded, so a failed push does not move current_page.
  // current_index still belongs to the old page until the caller sets it.
  s_->current_page = child;
  return IndexStatus::kDone;
}

IndexStatus Tree::DescendToEdge(bool last, bool* empty) {
  while (true) {
    PageRef ref;
    if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
    const TreePage page = View(ref);
    const int k = page.KeyCount();
    // With k keys the last child is number k, the trailing one, while the last entry of a leaf is
    // k - 1.
    const int i = last ? k : 0;
    const std::uint32_t child = page.Child(i);
    if (child == 0) {
      *empty = k == 0;
      // In an empty leaf this index means nothing; callers must look at *empty first and move on
      // to another leaf or give up.
      s_->current_index = static_cast<std::uint8_t>(last ? k - 1 : 0);
      return IndexStatus::kDone;
    }
    if (k == 0) return IndexStatus::kDamaged;  // an interior page without keys
    if (IndexStatus st = Descend(s_->current_page, i, child); st != IndexStatus::kDone) return st;
  }
}

IndexStatus Tree::AdvanceLeaf() {
  while (true) {
    PathEntry parent;
    // An empty stack means that the climb has passed the root, so no subtree is left on this side.
    // The marker makes a later Next stop at once and a later Previous start again from Last.
    if (!pool_->Pop(slot_no_, &parent)) {
      s_->current_index = kPastEnd;
      return IndexStatus::kNoMoreEntries;
    }
    PageRef ref;
    if (IndexStatus st = Load(parent.page, &ref); st != IndexStatus::kDone) return st;
    const TreePage page = View(ref);
    // In a parent with 2 keys, index 2 was the trailing subtree and the climb goes on; from index
    // 1 the walk enters child 2.
    if (parent.index >= page.KeyCount()) continue;  // was the trailing subtree
    const int j = parent.index + 1;
    const std::uint32_t child = page.Child(j);
    if (child == 0) return IndexStatus::kDamaged;
    if (IndexStatus st = Descend(parent.page, j, child); st != IndexStatus::kDone) return st;
    bool empty = false;
    if (IndexStatus st = DescendToEdge(false, &empty); st != IndexStatus::kDone) return st;
    // After an empty leaf the stack holds the path to that leaf, so the next round climbs on from
    // there.
    if (!empty) return IndexStatus::kDone;
  }
}

IndexStatus Tree::RetreatLeaf() {
  while (true) {
    PathEntry parent;
    if (!pool_->Pop(slot_no_, &parent)) {
      s_->current_index = kBeforeFirst;
      return IndexStatus::kNoMoreEntries;
    }
    // The first subtree has nothing to its left, which the stacked index shows without loading the
    // page.
    if (parent.index == 0) continue;
    PageRef ref;
    if (IndexStatus st = Load(parent.page, &ref); st != IndexStatus::kDone) return st;
    const TreePage page = View(ref);
    if (parent.index > page.KeyCount()) return IndexStatus::kDamaged;
    const int j = parent.index - 1;
    const std::uint32_t child = page.Child(j);
    if (child == 0) return IndexStatus::kDamaged;
    if (IndexStatus st = Descend(parent.page, j, child); st != IndexStatus::kDone) return st;
    bool empty = false;
    if (IndexStatus st = DescendToEdge(true, &empty); st != IndexStatus::kDone) return st;
    if (!empty) return IndexStatus::kDone;
  }
}

IndexStatus Tree::First() {
  pool_->ClearStack(slot_no_);
  bool empty = false;
  if (IndexStatus st = DescendToEdge(false, &empty); st != IndexStatus::kDone) return st;
  if (!empty) return IndexStatus::kDone;
  // With no page above it, the empty leaf is the root itself. Otherwise only the edge leaf is
  // empty, and the first entry is looked for in the leaves after it.
  if (s_->stack_depth == 0) {
    pool_->ClearStack(slot_no_);
    return IndexStatus::kNoMoreEntries;  // the index is empty
  }
  return AdvanceLeaf();
}

IndexStatus Tree::Last() {
  pool_->ClearStack(slot_no_);
  bool empty = false;
  if (IndexStatus st = DescendToEdge(true, &empty); st != IndexStatus::kDone) return st;
  if (!empty) return IndexStatus::kDone;
  if (s_->stack_depth == 0) {
    pool_->ClearStack(slot_no_);
    return IndexStatus::kNoMoreEntries;
  }
  return RetreatLeaf();
}

IndexStatus Tree::Next() {
  if (s_->current_index == kPastEnd) return IndexStatus::kNoMoreEntries;
  if (s_->current_index == kBeforeFirst) return First();
  PageRef ref;
  if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  // After a failed Exact the position is already on the first greater entry, which must not be
  // skipped. With keys 10 and 20, Exact(15) rests on 20; the next Next returns 20 without moving,
  // and the one after it moves on.
  const bool before = s_->resting_before;
  s_->resting_before = false;
  if (before && s_->current_index < View(ref).KeyCount()) return IndexStatus::kDone;
  if (s_->current_index + 1 < View(ref).KeyCount()) {
    ++s_->current_index;
    return IndexStatus::kDone;
  }
  return AdvanceLeaf();
}

IndexStatus Tree::Previous() {
  s_->resting_before = false;
  if (s_->current_index == kBeforeFirst) return IndexStatus::kNoMoreEntries;
  if (s_->current_index == kPastEnd) return Last();
  PageRef ref;
  if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  const int k = View(ref).KeyCount();
  if (s_->current_index > 0 && k > 0) {
    // A resting position needs no special case here: the entry before it is the last smaller one.
    // The minimum brings an index at or beyond the count back to the last entry, so index 3 of 3
    // keys gives 2.
    s_->current_index = static_cast<std::uint8_t>(std::min<int>(s_->current_index, k) - 1);
    return IndexStatus::kDone;
  }
  return RetreatLeaf();
}

IndexStatus Tree::Search(const WorkKey& key, bool after_equals, bool* found) {
  pool_->ClearStack(slot_no_);
  *found = false;
  while (true) {
    PageRef ref;
    if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
    const TreePage page = View(ref);
    const int k = page.KeyCount();
    // In a leaf with 10, 20, 20, 30 a search for 20 stops at index 1, or at index 3 with
    // after_equals.
    int i = 0;
    int c = 1;
    // The first entry not below the key, or (after_equals) above it.
    while (i < k && (c = Compare(key, page.Key(i))) > (after_equals ? -1 : 0)) ++i;
    // A key equal to a separator sends this descent to the right of it, while the equal entry lies
    // in the subtree on the left. The leaf reached may not show it, so *found is gathered on the
    // way down.
    if (after_equals) {
      // The entry just before the place is the last equal key, if any; in
      // an interior page it is a copy of a key that exists.
      *found = *found || (i > 0 && Compare(key, page.Key(i - 1)) == 0);
    }
    const std::uint32_t child = page.Child(i);
    if (child == 0) {
      // May equal k, one past the last entry, when every key in the leaf is passed.
      s_->current_index = static_cast<std::uint8_t>(i);
      if (!after_equals) *found = i < k && c == 0;
      return IndexStatus::kDone;
    }
    if (k == 0) return IndexStatus::kDamaged;  // an interior page without keys
    if (IndexStatus st = Descend(s_->current_page, i, child); st != IndexStatus::kDone) return st;
  }
}

IndexStatus Tree::Exact(const WorkKey& key) {
  bool found = false;
  if (IndexStatus st = Search(key, false, &found); st != IndexStatus::kDone) return st;
  // Marks a miss, so that Next returns the entry rested on instead of the one after it.
  s_->resting_before = !found;
  return found ? IndexStatus::kDone : IndexStatus::kKeyNotFound;
}

IndexStatus Tree::After(const WorkKey& key) {
  bool found = false;
  if (IndexStatus st = Search(key, false, &found); st != IndexStatus::kDone) return st;
  if (!found) {
    PageRef ref;
    if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
    // Resting inside the leaf: that entry is the first greater one.
    if (s_->current_index < View(ref).KeyCount()) return IndexStatus::kDone;
    // Every entry of the leaf is below the key, so the first greater one, if any, starts a later
    // leaf.
    return AdvanceLeaf();
  }
  // Steps over the equal entries one by one, across leaves where needed. As keys ascend, the first
  // unequal one is greater; if the equal run ends the index, Next returns kNoMoreEntries.
  while (true) {
    if (IndexStatus st = Next(); st != IndexStatus::kDone) return st;
    std::array<std::uint8_t, 104> entry_key;
    std::uint32_t record = 0;
    if (IndexStatus st = ReadCurrent(&entry_key, &record); st != IndexStatus::kDone) return st;
    if (Compare(key, entry_key.data()) != 0) return IndexStatus::kDone;
  }
}

IndexStatus Tree::ReadCurrent(std::array<std::uint8_t, 104>* key, std::uint32_t* record) {
  PageRef ref;
  if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  const TreePage page = View(ref);
  // Also covers a search that came to rest behind the last entry of its leaf, where there is
  // nothing to read.
  if (s_->current_index >= page.KeyCount()) return IndexStatus::kNoMoreEntries;
  const IndexEntry e = EntryAt(page, s_->current_index);
  *key = e.key;
  *record = e.record;
  return IndexStatus::kDone;
}

}  // namespace index_engine
