/*
 * Turns sorted keys into the pages of a tree that is planned completely before the first key
 * arrives. The constructor derives each level's page count and first page number from the number
 * of keys. Add fills the current leaf; a full page goes to the sink, and Complete and AddSubtree
 * call each other to carry its bound up the tree. Pages are closed by count alone, so exactly the
 * planned number of keys must be added before Finish.
 */
#include "catalogue/upkeep/index_writer.h"

#include <algorithm>
#include <cstring>

namespace catalogue {

IndexWriter::IndexWriter(std::uint64_t count, int key_length, const std::string& key_expression,
                         PageSink sink)
    : header_(index_engine::NewHeader(true, key_length, 0, false, key_expression)),
      geometry_(header_.geometry()),
      sink_(std::move(sink)) {
  const auto max_keys = static_cast<std::uint64_t>(geometry_.max_keys);
  std::uint64_t items = count;
  std::uint64_t per_page = max_keys;
  std::uint64_t next_page = 1;
  while (true) {
    Level level;
    level.items = items;
    level.per_page = per_page;
    level.pages = std::max<std::uint64_t>(1, (items + per_page - 1) / per_page);
    // Capped so that a tree far too large does not wrap to a small page number; fits_ is false for
    // it anyway.
    level.first_page = static_cast<std::uint32_t>(std::min<std::uint64_t>(next_page, UINT32_MAX));
    next_page += level.pages;
    levels_.push_back(level);
    if (level.pages == 1) break;
    items = level.pages;
    per_page = max_keys + 1;  // k + 1 subtrees under k entries
  }
  fits_ = next_page - 1 <= index_engine::kMaxPageNumber;
  header_.root_page = static_cast<std::uint32_t>(next_page - 1);
  header_.next_free_page = static_cast<std::uint32_t>(next_page);
}

std::uint64_t IndexWriter::PageItems(const Level& level, std::uint64_t j) {
  const std::uint64_t last = level.items - (level.pages - 1) * level.per_page;
  // With 25 per page, 27 items would leave 2 on the last page, below 25 / 2 = 12, so the last two
  // pages get 14 and 13.
  if (level.pages >= 2 && last < level.per_page / 2) {
    // The last two pages share what the full ones leave, neither below half.
    const std::uint64_t both = level.per_page + last;
    if (j == level.pages - 2) return both - both / 2;
    if (j == level.pages - 1) return both / 2;
  }
  return j == level.pages - 1 ? last : level.per_page;
}

void IndexWriter::Add(const std::uint8_t* key, std::uint32_t record) {
  Level& leaf = levels_.front();
  index_engine::TreePage page(leaf.bytes.data(), geometry_);
  page.InsertEntry(static_cast<int>(leaf.filled++), 0, record, key);
  if (leaf.filled < PageItems(leaf, leaf.page_at)) return;
  Bound bound;
  bound.record = record;
  std::memcpy(bound.key.data(), key, static_cast<std::size_t>(geometry_.key_length));
  Complete(0, bound);
}

void IndexWriter::AddSubtree(std::size_t level_no, const Bound& child) {
  Level& level = levels_[level_no];
  index_engine::TreePage page(level.bytes.data(), geometry_);
  const std::uint64_t size = PageItems(level, level.page_at);
  if (++level.filled < size) {
    page.InsertEntry(static_cast<int>(level.filled - 1), child.page, child.record, child.key.data());
    return;
  }
  // The last subtree gets no entry here. Its bound is also the largest of this whole page, so it
  // goes on to the level above.
  page.SetChild(static_cast<int>(size - 1), child.page);
  Complete(level_no, child);
}

void IndexWriter::Complete(std::size_t level_no, Bound bound) {
  Level& level = levels_[level_no];
  bound.page = level.first_page + static_cast<std::uint32_t>(level.page_at);
  sink_(bound.page, level.bytes.data());
  // The buffer serves the level's next page, which must not show bytes of this one.
  level.bytes.fill(0);
  level.filled = 0;
  ++level.page_at;
  if (level_no + 1 < levels_.size()) AddSubtree(level_no + 1, bound);
}

void IndexWriter::Finish() {
  if (levels_.front().items == 0) Complete(0, Bound{});  // the empty root leaf
  index_engine::PageBytes first{};
  index_engine::EncodeHeader(header_, &first);
  sink_(0, first.data());
}

}  // namespace catalogue
