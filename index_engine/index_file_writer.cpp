#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "index_engine/index_file.h"
#include "index_engine/page_format.h"
#include "platform/precondition.h"

namespace index_engine {

// The tree planned from the number of keys, and the one page of each level
// being filled.
class IndexFileWriter::Plan {
 public:
  Plan(std::uint64_t count, int key_length, const std::string& key_expression, PageSink sink);

  bool fits() const { return fits_; }
  void Add(const std::uint8_t* key, std::uint32_t record);
  void Finish();

 private:
  // The largest entry of a subtree, which its parent's entry copies.
  struct Bound {
    std::uint32_t page = 0;
    std::uint32_t record = 0;
    std::array<std::uint8_t, 100> key{};
  };
  struct Level {
    std::uint64_t items = 0;  // keys of the leaves, subtrees above
    std::uint64_t per_page = 0;
    std::uint64_t pages = 0;
    std::uint32_t first_page = 0;
    std::uint64_t page_at = 0;  // the page being filled, from 0
    std::uint64_t filled = 0;
    PageBytes bytes{};
  };
  // Plans the levels, the leaves first; returns the page after the root.
  std::uint64_t Lay(std::uint64_t count, bool packed_full);
  // How many items page `j` of the level gets.
  static std::uint64_t PageItems(const Level& level, std::uint64_t j);
  // Adds a subtree to the page being filled at `level` (above the leaves).
  void AddSubtree(std::size_t level, const Bound& child);
  // Hands over the level's page and passes its bound to the level above.
  void Complete(std::size_t level, Bound bound);

  IndexHeader header_;
  Geometry geometry_;
  PageSink sink_;
  std::vector<Level> levels_;  // the leaves first
  bool fits_ = true;
  std::uint64_t count_;
  std::uint64_t added_ = 0;
  bool finished_ = false;
  std::array<std::uint8_t, 100> last_key_{};  // of the last Add
};

IndexFileWriter::Plan::Plan(std::uint64_t count, int key_length, const std::string& key_expression,
                            PageSink sink)
    : header_(NewHeader(true, key_length, 0, false, key_expression)),
      geometry_(GeometryOf(header_)),
      sink_(std::move(sink)),
      count_(count) {
  std::uint64_t next_page = Lay(count, false);
  if (next_page - 1 > kMaxPageNumber) next_page = Lay(count, true);
  fits_ = next_page - 1 <= kMaxPageNumber;
  header_.root_page = static_cast<std::uint32_t>(next_page - 1);
  header_.next_free_page = static_cast<std::uint32_t>(next_page);
}

std::uint64_t IndexFileWriter::Plan::Lay(std::uint64_t count, bool packed_full) {
  levels_.clear();
  const auto max_keys = static_cast<std::size_t>(geometry_.max_keys);
  std::uint64_t items = count;
  std::uint64_t per_page = RebuiltItems(max_keys, packed_full);
  std::uint64_t next_page = 1;
  while (true) {
    Level level;
    level.items = items;
    level.per_page = per_page;
    level.pages = std::max<std::uint64_t>(1, (items + per_page - 1) / per_page);
    level.first_page = static_cast<std::uint32_t>(std::min<std::uint64_t>(next_page, UINT32_MAX));
    next_page += level.pages;
    levels_.push_back(level);
    if (level.pages == 1) return next_page;
    items = level.pages;
    per_page = RebuiltItems(max_keys + 1, packed_full);  // k + 1 subtrees under k entries
  }
}

std::uint64_t IndexFileWriter::Plan::PageItems(const Level& level, std::uint64_t j) {
  const std::uint64_t last = level.items - (level.pages - 1) * level.per_page;
  if (level.pages >= 2 && last < level.per_page / 2) {
    // The last two pages share what the full ones leave, neither below half.
    const std::uint64_t both = level.per_page + last;
    if (j == level.pages - 2) return both - both / 2;
    if (j == level.pages - 1) return both / 2;
  }
  return j == level.pages - 1 ? last : level.per_page;
}

void IndexFileWriter::Plan::Add(const std::uint8_t* key, std::uint32_t record) {
  const auto length = static_cast<std::size_t>(geometry_.key_length);
  platform::Require(fits_, "no key is added to a tree that does not fit");
  platform::Require(added_ < count_ && !finished_, "no more keys are added than planned");
  platform::Require(added_ == 0 || std::memcmp(last_key_.data(), key, length) <= 0,
                    "keys are added in ascending order");
  std::memcpy(last_key_.data(), key, length);
  ++added_;
  Level& leaf = levels_.front();
  TreePage page(leaf.bytes.data(), geometry_);
  page.InsertEntry(static_cast<int>(leaf.filled++), 0, record, key);
  if (leaf.filled < PageItems(leaf, leaf.page_at)) return;
  Bound bound;
  bound.record = record;
  std::memcpy(bound.key.data(), key, length);
  Complete(0, bound);
}

void IndexFileWriter::Plan::AddSubtree(std::size_t level_no, const Bound& child) {
  Level& level = levels_[level_no];
  TreePage page(level.bytes.data(), geometry_);
  const std::uint64_t size = PageItems(level, level.page_at);
  if (++level.filled < size) {
    page.InsertEntry(static_cast<int>(level.filled - 1), child.page, child.record, child.key.data());
    return;
  }
  page.SetChild(static_cast<int>(size - 1), child.page);
  Complete(level_no, child);
}

void IndexFileWriter::Plan::Complete(std::size_t level_no, Bound bound) {
  Level& level = levels_[level_no];
  bound.page = level.first_page + static_cast<std::uint32_t>(level.page_at);
  sink_(bound.page, level.bytes.data());
  level.bytes.fill(0);
  level.filled = 0;
  ++level.page_at;
  if (level_no + 1 < levels_.size()) AddSubtree(level_no + 1, bound);
}

void IndexFileWriter::Plan::Finish() {
  platform::Require(added_ == count_ && !finished_, "Finish follows the last of the keys planned, once");
  finished_ = true;
  if (levels_.front().items == 0) Complete(0, Bound{});  // the empty root leaf
  PageBytes first{};
  EncodeHeader(header_, &first);
  sink_(0, first.data());
}

IndexFileWriter::IndexFileWriter(std::uint64_t count, int key_length,
                                 const std::string& key_expression, PageSink sink)
    : plan_(std::make_unique<Plan>(count, key_length, key_expression, std::move(sink))) {}

IndexFileWriter::~IndexFileWriter() = default;

std::uint64_t IndexFileWriter::MostKeys(int key_length) {
  return std::uint64_t{kMaxPageNumber} *
         static_cast<std::uint64_t>(NewHeader(true, key_length, 0, false, "").max_keys);
}

bool IndexFileWriter::fits() const { return plan_->fits(); }
void IndexFileWriter::Add(const std::uint8_t* key, std::uint32_t record) { plan_->Add(key, record); }
void IndexFileWriter::Finish() { plan_->Finish(); }

}  // namespace index_engine
