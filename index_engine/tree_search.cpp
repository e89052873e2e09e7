// Searching and stepping. The position is the current page and entry index
// with the path stack holding (page, index) of every page above it, so
// climbing pops instead of searching. Next and Previous climb until a parent
// has a further subtree on that side and descend its edge. Pages are read
// in place (Peek, ReadPage): nothing here changes a page.

#include <algorithm>
#include <bit>
#include <cstring>

#include "index_engine/numeric_keys.h"
#include "index_engine/tree.h"

namespace index_engine {
namespace {

// Unsigned comparison of n bytes, eight at a time: the first differing
// byte decides.
inline int CompareBytes(const std::uint8_t* a, const std::uint8_t* b, int n) {
  static_assert(std::endian::native == std::endian::little);
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; n > 0; ++a, ++b, --n) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

// Equality with a full-length character key of 8 to 16 bytes, tested on
// a leaf's entries without ordering them: the first and the last eight
// key bytes, as loaded, against the key's.
class EqualKey {
 public:
  EqualKey(const WorkKey& key, const Geometry& g, int key_type) : g_(&g) {
    fast_ = key_type == 0 && key.length == g.key_length && key.length >= 8 && key.length <= 16;
    if (!fast_) return;
    std::memcpy(&head_, key.bytes.data(), 8);
    std::memcpy(&tail_, key.bytes.data() + key.length - 8, 8);
  }
  bool fast() const { return fast_; }

  // The first of the leaf's k entries from `from` on whose key differs
  // (*ended true) or whose record number is `record` (*ended false); k,
  // with *ended false, when there is none.
  int FirstStop(const std::uint8_t* page, int from, int k, std::uint32_t record,
                bool* ended) const {
    const std::uint8_t* e = page + g_->EntryOffset(from);
    const std::uint8_t* key = e + g_->KeyOffset();
    return g_->layout3 ? Scan<true>(e, key, from, k, record, ended)
                       : Scan<false>(e, key, from, k, record, ended);
  }

 private:
  template <bool kWide>
  int Scan(const std::uint8_t* e, const std::uint8_t* key, int from, int k, std::uint32_t record,
           bool* ended) const {
    const std::size_t stride = static_cast<std::size_t>(g_->entry_size);
    const std::size_t tail_at = static_cast<std::size_t>(g_->key_length - 8);
    const std::uint64_t head_bytes = head_;
    const std::uint64_t tail_bytes = tail_;
    for (int i = from; i < k; ++i, e += stride, key += stride) {
      std::uint64_t head = 0;
      std::uint64_t tail = 0;
      std::memcpy(&head, key, 8);
      std::memcpy(&tail, key + tail_at, 8);
      const std::uint32_t r = kWide ? Load32(e + 4) : Load16(e + 2);
      const bool differs = ((head ^ head_bytes) | (tail ^ tail_bytes)) != 0;
      if (differs || r == record) {
        *ended = differs;
        return i;
      }
    }
    *ended = false;
    return k;
  }

  const Geometry* g_;
  bool fast_ = false;
  std::uint64_t head_ = 0;
  std::uint64_t tail_ = 0;
};

// No child index wanted: ReadCountAndChild reads the count alone.
int NoChild(int) { return -1; }

// The index of the first of k keys (`stride` bytes apart) for which
// compare gives at most `limit`, or k; *last gets that comparison (1 when
// there are no keys).
template <typename CompareTo>
int FirstAtMost(const std::uint8_t* first_key, int stride, int k, int limit, CompareTo compare,
                int* last) {
  int c = 1;
  int at = 0;
  for (const std::uint8_t* entry_key = first_key; at < k; ++at, entry_key += stride) {
    c = compare(entry_key);
    if (c <= limit) break;
  }
  *last = c;
  return at;
}

// FirstAtMost for a character key of at least eight bytes: entries whose
// first eight bytes, read as one number, are below the key's are passed
// without a full comparison; `compare` decides the others.
inline int FirstAtMostByHead(const std::uint8_t* first_key, int stride, int k, int limit,
                             const WorkKey& key, int* last) {
  const std::uint64_t head = key.head;
  const std::uint8_t* rest = key.bytes.data() + 8;
  const int rest_length = key.length - 8;
  const std::uint8_t* entry_key = first_key;
  for (int at = 0; at < k; ++at, entry_key += stride) {
    std::uint64_t entry_head = 0;
    std::memcpy(&entry_head, entry_key, 8);
    entry_head = __builtin_bswap64(entry_head);
    if (entry_head < head) continue;  // the key is greater
    const int c = entry_head > head ? -1 : CompareBytes(rest, entry_key + 8, rest_length);
    if (c <= limit) {
      *last = c;
      return at;
    }
  }
  *last = 1;
  return k;
}

}  // namespace

inline int Tree::Compare(const WorkKey& key, const std::uint8_t* entry_key) const {
  if (s_->key_type != 0) return CompareNumericKeys(s_->geometry.layout3, key.bytes.data(), entry_key);
  if (key.length >= 8) {
    // The first eight bytes as one number, most significant first: most
    // comparisons end there.
    std::uint64_t entry_head = 0;
    std::memcpy(&entry_head, entry_key, 8);
    entry_head = __builtin_bswap64(entry_head);
    if (entry_head != key.head) return key.head < entry_head ? -1 : 1;
    return CompareBytes(key.bytes.data() + 8, entry_key + 8, key.length - 8);
  }
  return CompareBytes(key.bytes.data(), entry_key, key.length);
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

IndexStatus Tree::Peek(std::uint32_t page, PageRef* ref) {
  return pool_->GetPage(slot_no_, page, ref, true);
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
    int k = 0;
    std::uint32_t child = 0;
    if (IndexStatus st = ReadCountAndChild(
            s_->current_page, [last](int count) { return last ? count : 0; }, &k, &child);
        st != IndexStatus::kDone) {
      return st;
    }
    const int i = last ? k : 0;
    if (child == 0) {
      *empty = k == 0;
      s_->current_index = static_cast<std::uint8_t>(last ? k - 1 : 0);
      return IndexStatus::kDone;
    }
    if (k == 0) return IndexStatus::kDamaged;  // an interior page without keys
    if (IndexStatus st = Descend(s_->current_page, i, child); st != IndexStatus::kDone) return st;
  }
}

IndexStatus Tree::ClimbToNextSubtree() {
  while (true) {
    PathEntry parent;
    if (!pool_->Pop(slot_no_, &parent)) {
      s_->current_index = kPastEnd;
      return IndexStatus::kNoMoreEntries;
    }
    const int index = parent.index;
    int k = 0;
    std::uint32_t child = 0;
    if (IndexStatus st = ReadCountAndChild(
            parent.page, [index](int count) { return index < count ? index + 1 : -1; }, &k, &child);
        st != IndexStatus::kDone) {
      return st;
    }
    if (index >= k) continue;  // was the trailing subtree
    if (child == 0) return IndexStatus::kDamaged;
    return Descend(parent.page, index + 1, child);
  }
}

IndexStatus Tree::AdvanceLeaf() {
  while (true) {
    if (IndexStatus st = ClimbToNextSubtree(); st != IndexStatus::kDone) return st;
    bool empty = false;
    if (IndexStatus st = DescendToEdge(false, &empty); st != IndexStatus::kDone) return st;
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
    if (parent.index == 0) continue;
    const int index = parent.index;
    int k = 0;
    std::uint32_t child = 0;
    if (IndexStatus st = ReadCountAndChild(
            parent.page, [index](int count) { return index <= count ? index - 1 : -1; }, &k,
            &child);
        st != IndexStatus::kDone) {
      return st;
    }
    if (index > k) return IndexStatus::kDamaged;
    const int j = index - 1;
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
  int k = 0;
  std::uint32_t none = 0;
  if (IndexStatus st = ReadCountAndChild(s_->current_page, NoChild, &k, &none);
      st != IndexStatus::kDone) {
    return st;
  }
  const bool before = s_->resting_before;
  s_->resting_before = false;
  if (before && s_->current_index < k) return IndexStatus::kDone;
  if (s_->current_index + 1 < k) {
    ++s_->current_index;
    return IndexStatus::kDone;
  }
  return AdvanceLeaf();
}

IndexStatus Tree::Previous() {
  s_->resting_before = false;
  if (s_->current_index == kBeforeFirst) return IndexStatus::kNoMoreEntries;
  if (s_->current_index == kPastEnd) return Last();
  int k = 0;
  std::uint32_t none = 0;
  if (IndexStatus st = ReadCountAndChild(s_->current_page, NoChild, &k, &none);
      st != IndexStatus::kDone) {
    return st;
  }
  if (s_->current_index > 0 && k > 0) {
    s_->current_index = static_cast<std::uint8_t>(std::min<int>(s_->current_index, k) - 1);
    return IndexStatus::kDone;
  }
  return RetreatLeaf();
}

IndexStatus Tree::Search(const WorkKey& key, bool after_equals, bool* found) {
  pool_->ClearStack(slot_no_);
  *found = false;
  const Geometry& g = s_->geometry;
  const int limit = after_equals ? -1 : 0;
  while (true) {
    PageRef ref;
    if (IndexStatus st = Peek(s_->current_page, &ref); st != IndexStatus::kDone) return st;
    std::uint32_t raw = 0;
    int i = 0;
    int c = 1;
    bool previous_equal = false;
    std::uint32_t child = 0;
    auto scan = [&](const std::uint8_t* bytes) {
      const ReadOnlyPage page(bytes, g);
      raw = page.RawKeyCount();
      if (raw > static_cast<std::uint32_t>(g.max_keys)) return;
      const int k = static_cast<int>(raw);
      // The first entry not below the key, or (after_equals) above it.
      int at = 0;
      if (s_->key_type != 0 || key.length < 8) {
        at = FirstAtMost(page.Key(0), g.entry_size, k, limit,
                         [this, &key](const std::uint8_t* e) { return Compare(key, e); }, &c);
      } else {
        at = FirstAtMostByHead(page.Key(0), g.entry_size, k, limit, key, &c);
      }
      i = at;
      // The entry just before the place is the last equal key, if any; in
      // an interior page it is a copy of a key that exists.
      previous_equal = after_equals && at > 0 && Compare(key, page.Key(at - 1)) == 0;
      child = page.Child(at);
      found_.valid = child == 0 && at < k;
      if (found_.valid) {
        found_.record = page.RecordNo(at);
        std::memcpy(found_.key.data(), page.Key(at), static_cast<std::size_t>(g.key_length));
      }
    };
    if (IndexStatus st = ReadPage(&ref, scan); st != IndexStatus::kDone) return st;
    if (raw > static_cast<std::uint32_t>(g.max_keys)) return IndexStatus::kDamaged;
    const int k = static_cast<int>(raw);
    *found = *found || previous_equal;
    if (child == 0) {
      found_.page = s_->current_page;
      found_.index = i;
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
    int k = 0;
    std::uint32_t none = 0;
    if (IndexStatus st = ReadCountAndChild(s_->current_page, NoChild, &k, &none);
        st != IndexStatus::kDone) {
      return st;
    }
    // Resting inside the leaf: that entry is the first greater one.
    if (s_->current_index < k) return IndexStatus::kDone;
    return AdvanceLeaf();
  }
  while (true) {
    if (IndexStatus st = Next(); st != IndexStatus::kDone) return st;
    std::array<std::uint8_t, 104> entry_key;
    std::uint32_t record = 0;
    if (IndexStatus st = ReadCurrent(&entry_key, &record); st != IndexStatus::kDone) return st;
    if (Compare(key, entry_key.data()) != 0) return IndexStatus::kDone;
  }
}

IndexStatus Tree::ReadCurrent(std::array<std::uint8_t, 104>* key, std::uint32_t* record) {
  if (found_.valid && found_.page == s_->current_page && found_.index == s_->current_index) {
    std::memcpy(key->data(), found_.key.data(), static_cast<std::size_t>(s_->geometry.key_length));
    *record = found_.record;
    return IndexStatus::kDone;
  }
  PageRef ref;
  if (IndexStatus st = Peek(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  const Geometry& g = s_->geometry;
  const int at = s_->current_index;
  std::uint32_t raw = 0;
  std::uint32_t r = 0;
  auto read = [&](const std::uint8_t* bytes) {
    const ReadOnlyPage page(bytes, g);
    raw = page.RawKeyCount();
    if (raw > static_cast<std::uint32_t>(g.max_keys) || at >= static_cast<int>(raw)) return;
    r = page.RecordNo(at);
    std::memcpy(key->data(), page.Key(at), static_cast<std::size_t>(g.key_length));
  };
  if (IndexStatus st = ReadPage(&ref, read); st != IndexStatus::kDone) return st;
  if (raw > static_cast<std::uint32_t>(g.max_keys)) return IndexStatus::kDamaged;
  if (at >= static_cast<int>(raw)) return IndexStatus::kNoMoreEntries;
  *record = r;
  return IndexStatus::kDone;
}

IndexStatus Tree::StepToRecord(const WorkKey& key, std::uint32_t record) {
  const Geometry& g = s_->geometry;
  const EqualKey equal(key, g, s_->key_type);
  int from = s_->current_index;
  while (true) {
    PageRef ref;
    if (IndexStatus st = Peek(s_->current_page, &ref); st != IndexStatus::kDone) return st;
    std::uint32_t raw = 0;
    std::uint32_t first_child = 0;
    int stop = 0;
    bool ended = false;
    // One pass over the page where it lies: an interior page, on the way
    // down to the next leaf, gives its first child; a leaf gives its first
    // entry from the position on that has the record number, or that no
    // longer has the key.
    auto walk = [&](const std::uint8_t* bytes) {
      const ReadOnlyPage page(bytes, g);
      raw = page.RawKeyCount();
      if (raw > static_cast<std::uint32_t>(g.max_keys)) return;
      first_child = page.Child(0);
      if (first_child != 0) return;
      if (equal.fast()) {
        stop = equal.FirstStop(bytes, from, static_cast<int>(raw), record, &ended);
        return;
      }
      const int k = static_cast<int>(raw);
      stop = k;
      ended = false;
      for (int i = from; i < k; ++i) {
        if (Compare(key, page.Key(i)) != 0) {
          ended = true;
          stop = i;
          return;
        }
        if (page.RecordNo(i) == record) {
          stop = i;
          return;
        }
      }
    };
    if (IndexStatus st = ReadPage(&ref, walk); st != IndexStatus::kDone) return st;
    ref.Reset();
    if (raw > static_cast<std::uint32_t>(g.max_keys)) return IndexStatus::kDamaged;
    from = 0;
    if (first_child != 0) {
      if (raw == 0) return IndexStatus::kDamaged;  // an interior page without keys
      if (IndexStatus st = Descend(s_->current_page, 0, first_child); st != IndexStatus::kDone) {
        return st;
      }
      continue;
    }
    if (ended) return IndexStatus::kKeyNotFound;
    if (stop < static_cast<int>(raw)) {
      s_->current_index = static_cast<std::uint8_t>(stop);
      return IndexStatus::kDone;
    }
    // The leaf held only equal keys (or none): on to the next subtree.
    if (IndexStatus st = ClimbToNextSubtree(); st != IndexStatus::kDone) return st;
  }
}

}  // namespace index_engine
