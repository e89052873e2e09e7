// Inserting and deleting entries.
//
// Insert goes in front of the first entry greater than its key, which may
// be the first entry of a leaf after the one holding the last equal key:
// equal keys keep their insertion order, and a new entry never becomes the
// last of a leaf that a separator bounds (except at the very end of the
// index). One descent finds the place, however many equal keys there are. A
// full page P of M entries splits at h = M div 2 (h + 1 when the new entry
// goes past h): the new sibling N (page NextFreePage) takes entries h.. and
// the trailing child, the separator is P's new last entry (in an interior
// page that entry's child becomes P's trailing child), and the parent's
// pointer to P is turned to N with the separator inserted before it. A
// split root gets a new root at NextFreePage + 1. The disk space of every
// new page is reserved first (the file keeps its length until they are
// written); then pages are written P, N, then the page that took the
// separator.
//
// Delete removes the leaf entry; a leaf that loses its last entry hands its
// new last key up as the replacement separator, a leaf left empty is
// unlinked from its parent, a parent left without keys is bypassed, and a
// root without keys gives way to its trailing child. Pages left empty stay
// in the file unreferenced.

#include <algorithm>
#include <cstring>

#include "index_engine/tree.h"

namespace index_engine {
namespace {

// Pages whose space an insert that splits takes beyond its own new pages.
constexpr std::uint64_t kPagesAhead = 16;

}  // namespace

IndexStatus Tree::PagesNeeded(int* needed) {
  const int max_keys = s_->geometry.max_keys;
  PageRef ref;
  if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  *needed = 0;
  if (View(ref).KeyCount() < max_keys) return IndexStatus::kDone;
  *needed = 1;
  for (int d = 0; d < s_->stack_depth; ++d) {
    if (IndexStatus st = Load(pool_->StackAt(slot_no_, d).page, &ref); st != IndexStatus::kDone) {
      return st;
    }
    if (View(ref).KeyCount() < max_keys) return IndexStatus::kDone;
    ++*needed;
  }
  ++*needed;  // every page up to the root is full: a new root too
  return IndexStatus::kDone;
}

// Every page the splits will change is known before the first write: the
// leaf, the ancestors that split, the one that takes the last separator,
// and the header. Capturing them all now lets one journal write cover the
// whole insert.
IndexStatus Tree::ProtectSplits(int needed) {
  pool_->journal(slot_no_).Protect();
  PageRef ref;
  if (IndexStatus st = Load(s_->current_page, &ref); st != IndexStatus::kDone) return st;
  Changing(ref);
  for (int d = 0; d < std::min(needed, s_->stack_depth); ++d) {
    if (IndexStatus st = Load(pool_->StackAt(slot_no_, d).page, &ref); st != IndexStatus::kDone) {
      return st;
    }
    Changing(ref);
  }
  if (IndexStatus st = pool_->GetPage(slot_no_, 0, &ref); st != IndexStatus::kDone) return st;
  Changing(ref);
  return IndexStatus::kDone;
}

IndexStatus Tree::ReserveInsert(const WorkKey& key) {
  bool found = false;
  if (IndexStatus st = Search(key, true, &found); st != IndexStatus::kDone) return st;
  int needed = 0;
  if (IndexStatus st = PagesNeeded(&needed); st != IndexStatus::kDone) return st;
  // An insert the index refuses anyway (a duplicate, no page numbers left)
  // needs no space.
  if (needed == 0 || (found && s_->unique) ||
      s_->next_free + static_cast<std::uint32_t>(needed) > kMaxPageNumber) {
    return IndexStatus::kDone;
  }
  // The splits' journal keeps the leaf, the ancestors that split, the one
  // that takes the last separator and the header.
  const bool room =
      s_->reserved.Take(pool_->fs(), s_->file, std::uint64_t{s_->next_free} * kPageSize,
                        static_cast<std::uint64_t>(needed) * kPageSize, 0) == 0 &&
      pool_->journal(slot_no_).Reserve(pool_->fs(), needed + 2) == 0;
  return room ? IndexStatus::kDone : IndexStatus::kIoFailure;
}

void Tree::ReserveAhead() {
  (void)s_->reserved.TakeAhead(pool_->fs(), s_->file, kPagesAhead * kPageSize,
                               (std::uint64_t{kMaxPageNumber} + 1) * kPageSize);
}

IndexStatus Tree::Insert(const WorkKey& key, std::uint32_t record) {
  bool found = false;
  if (IndexStatus st = Search(key, true, &found); st != IndexStatus::kDone) return st;
  if (found && s_->unique) return IndexStatus::kDuplicateKey;
  int needed = 0;
  if (IndexStatus st = PagesNeeded(&needed); st != IndexStatus::kDone) return st;
  if (s_->next_free + static_cast<std::uint32_t>(needed) > kMaxPageNumber) {
    return IndexStatus::kIndexFull;
  }
  // The new pages' disk space is taken before the first page is written,
  // so a full disk refuses the insert and leaves the file as it was,
  // instead of leaving pages and a header that point at a sibling that
  // was never written. The space of the next splits' pages is taken with
  // it where the disk has it, so that they cost no call here.
  if (needed > 0 &&
      s_->reserved.Take(pool_->fs(), s_->file, std::uint64_t{s_->next_free} * kPageSize,
                        static_cast<std::uint64_t>(needed) * kPageSize, kPagesAhead * kPageSize,
                        (std::uint64_t{kMaxPageNumber} + 1) * kPageSize) != 0) {
    return IndexStatus::kIoFailure;
  }
  // A split writes several pages: a kill between them must not leave half
  // of it in the file.
  if (needed > 0) {
    if (IndexStatus st = ProtectSplits(needed); st != IndexStatus::kDone) return st;
  }
  IndexEntry e;
  e.record = record;
  std::memcpy(e.key.data(), key.bytes.data(), static_cast<std::size_t>(s_->geometry.key_length));
  const IndexStatus st = InsertAt(s_->current_index, e);
  return st == IndexStatus::kDone ? write_failure_ : st;
}

void Tree::Write(const PageRef& ref) {
  const IndexStatus st = pool_->ReleasePage(ref);
  if (write_failure_ == IndexStatus::kDone) write_failure_ = st;
}

IndexStatus Tree::InsertAt(int i, IndexEntry e) {
  const Geometry& g = s_->geometry;
  const int m = g.max_keys;
  PageRef p;
  if (IndexStatus st = Load(s_->current_page, &p); st != IndexStatus::kDone) return st;
  bool leaf = true;
  while (true) {
    Changing(p);
    TreePage tp = View(p);
    if (tp.KeyCount() < m) {
      tp.InsertEntry(i, e.child, e.record, e.key.data());
      Write(p);
      return IndexStatus::kDone;
    }
    // The side is chosen against M div 2, before P keeps its extra entry,
    // so that the halves come out as even as they can (13 and 13 of 25).
    const bool into_p = i <= m / 2;
    const int h = into_p ? m / 2 : m / 2 + 1;
    const std::uint32_t n_no = s_->next_free;
    PageRef n;
    if (IndexStatus st = pool_->NewPage(slot_no_, n_no, &n); st != IndexStatus::kDone) return st;
    TreePage tn = View(n);
    std::memcpy(n.bytes() + g.EntryOffset(0), p.bytes() + g.EntryOffset(h),
                static_cast<std::size_t>(g.EntryOffset(m) + g.NumberSize() - g.EntryOffset(h)));
    tn.SetKeyCount(m - h);
    tp.SetKeyCount(h);
    if (into_p) {
      tp.InsertEntry(i, e.child, e.record, e.key.data());
    } else {
      tn.InsertEntry(i - h, e.child, e.record, e.key.data());
    }
    const int last = tp.KeyCount() - 1;
    IndexEntry separator = EntryAt(tp, last);
    separator.child = p.page();
    if (!leaf) tp.SetKeyCount(last);  // the last entry's child becomes the trailing child
    Write(p);
    Write(n);
    s_->header_changed = true;
    PathEntry parent;
    if (!pool_->Pop(slot_no_, &parent)) {
      // The root split: a new root above P and N.
      const std::uint32_t r_no = s_->next_free + 1;
      PageRef r;
      if (IndexStatus st = pool_->NewPage(slot_no_, r_no, &r); st != IndexStatus::kDone) return st;
      TreePage tr = View(r);
      tr.SetChild(0, n_no);
      tr.InsertEntry(0, separator.child, separator.record, separator.key.data());
      s_->root = r_no;
      s_->next_free += 2;
      Write(r);
      return IndexStatus::kDone;
    }
    if (IndexStatus st = Load(parent.page, &p); st != IndexStatus::kDone) return st;
    if (parent.index > View(p).KeyCount()) return IndexStatus::kDamaged;
    Changing(p);
    View(p).SetChild(parent.index, n_no);
    ++s_->next_free;
    e = separator;
    i = parent.index;
    leaf = false;
  }
}

IndexStatus Tree::Delete(const WorkKey& key, std::uint32_t record) {
  const IndexStatus st = DeleteAt(key, record);
  return st == IndexStatus::kDone ? write_failure_ : st;
}

IndexStatus Tree::DeleteAt(const WorkKey& key, std::uint32_t record) {
  bool found = false;
  if (IndexStatus st = Search(key, false, &found); st != IndexStatus::kDone) return st;
  if (!found) return IndexStatus::kKeyNotFound;
  if (record != 0) {
    if (IndexStatus st = StepToRecord(key, record); st != IndexStatus::kDone) return st;
  }
  PageRef l;
  if (IndexStatus st = Load(s_->current_page, &l); st != IndexStatus::kDone) return st;
  TreePage tl = View(l);
  const int i = s_->current_index;
  // Emptying the leaf or changing its largest key climbs, writing more
  // pages than the leaf.
  const int left = tl.KeyCount() - 1;
  if (s_->current_page != s_->root && (left == 0 || i >= left)) {
    pool_->journal(slot_no_).Protect();
  }
  Changing(l);
  tl.RemoveEntry(i);
  Write(l);
  if (s_->current_page == s_->root) return IndexStatus::kDone;
  const int k = tl.KeyCount();
  if (k > 0) {
    if (i < k) return IndexStatus::kDone;
    // The leaf's largest key changed: its separators above must follow.
    return Climb(false, 0, true, EntryAt(tl, k - 1));
  }
  l.Reset();
  // The leaf is empty: unlink it from its parent Q.
  PathEntry q_at;
  if (!pool_->Pop(slot_no_, &q_at)) return IndexStatus::kDamaged;
  PageRef q;
  if (IndexStatus st = Load(q_at.page, &q); st != IndexStatus::kDone) return st;
  TreePage tq = View(q);
  const int kq = tq.KeyCount();
  if (q_at.index > kq || kq == 0) return IndexStatus::kDamaged;
  Changing(q);
  bool pending = false;
  IndexEntry replacement;
  if (q_at.index < kq) {
    // Q's largest key does not change.
    tq.RemoveEntry(q_at.index);
  } else {
    // L was Q's trailing subtree: the last entry's child takes its place.
    tq.SetKeyCount(kq - 1);
    replacement = EntryAt(tq, kq - 1);
    pending = true;
  }
  Write(q);
  if (q_at.page == s_->root) return CollapseRoot();
  if (tq.KeyCount() > 0 && !pending) return IndexStatus::kDone;
  return Climb(tq.KeyCount() == 0, tq.Child(0), pending, replacement);
}

// Climbing from the current page X: the parent's pointer to X turns to X's
// trailing child when X is bypassed; a pending replacement goes into the
// parent's entry for X, or further up while X is a trailing subtree.
IndexStatus Tree::Climb(bool bypass, std::uint32_t x_trailing, bool pending,
                        const IndexEntry& replacement) {
  while (bypass || pending) {
    PathEntry y;
    if (!pool_->Pop(slot_no_, &y)) return IndexStatus::kDone;  // X is the root
    PageRef ref;
    if (IndexStatus st = Load(y.page, &ref); st != IndexStatus::kDone) return st;
    TreePage ty = View(ref);
    const int ky = ty.KeyCount();
    if (y.index > ky) return IndexStatus::kDamaged;
    Changing(ref);
    if (bypass) ty.SetChild(y.index, x_trailing);
    const bool bounded = y.index < ky;
    if (bounded && pending) ty.SetKeyAndRecord(y.index, replacement.key.data(), replacement.record);
    Write(ref);
    if (bounded) return IndexStatus::kDone;
    bypass = false;  // X was Y's trailing subtree: Y's largest key is X's
  }
  return IndexStatus::kDone;
}

IndexStatus Tree::CollapseRoot() {
  PageRef ref;
  if (IndexStatus st = Load(s_->root, &ref); st != IndexStatus::kDone) return st;
  const TreePage root = View(ref);
  if (root.KeyCount() == 0 && root.Child(0) != 0) {
    s_->root = root.Child(0);
    s_->header_changed = true;
  }
  return IndexStatus::kDone;
}

}  // namespace index_engine
