#include "index_engine/index_file_image.h"

#include <algorithm>
#include <cstring>

#include "index_engine/page_format.h"

namespace index_engine {
namespace {

// The largest entry of a page's subtree, which its parent's entry copies.
struct Bound {
  std::uint32_t page = 0;
  std::uint32_t record = 0;
  const std::string* key = nullptr;
};

// How many items each of `pages` pages gets when `items` are spread over
// them: full pages of `per_page` first, the remainder shared by the last
// two so that neither falls below half.
std::vector<std::size_t> Spread(std::size_t items, std::size_t per_page) {
  const std::size_t pages = std::max<std::size_t>(1, (items + per_page - 1) / per_page);
  std::vector<std::size_t> sizes(pages, per_page);
  const std::size_t last = items - (pages - 1) * per_page;
  sizes.back() = last;
  if (pages >= 2 && last < per_page / 2) {
    const std::size_t both = per_page + last;
    sizes[pages - 2] = both - both / 2;
    sizes[pages - 1] = both / 2;
  }
  return sizes;
}

// The file with the pages filled as RebuiltItems says.
std::optional<std::vector<std::uint8_t>> BuildImage(const std::vector<SortedKey>& sorted_keys,
                                                    int key_length,
                                                    const std::string& key_expression,
                                                    bool packed_full) {
  IndexHeader header =
      NewHeader(true, key_length, 0, false, key_expression);
  const Geometry g = GeometryOf(header);
  const auto max_keys = static_cast<std::size_t>(g.max_keys);

  std::vector<std::uint8_t> file(kPageSize, 0);  // page 0, filled in last
  std::uint32_t next_page = 1;
  auto new_page = [&]() -> std::optional<TreePage> {
    if (next_page > kMaxPageNumber) return std::nullopt;
    ++next_page;
    file.resize(file.size() + kPageSize, 0);
    return TreePage(file.data() + file.size() - kPageSize, g);
  };

  // The leaves.
  std::vector<Bound> level;
  std::size_t next_key = 0;
  for (std::size_t count : Spread(sorted_keys.size(), RebuiltItems(max_keys, packed_full))) {
    std::optional<TreePage> page = new_page();
    if (!page) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i, ++next_key) {
      const SortedKey& k = sorted_keys[next_key];
      page->InsertEntry(static_cast<int>(i), 0, k.record,
                        reinterpret_cast<const std::uint8_t*>(k.key.data()));
    }
    Bound b{next_page - 1, 0, nullptr};
    if (count > 0) b = Bound{next_page - 1, sorted_keys[next_key - 1].record, &sorted_keys[next_key - 1].key};
    level.push_back(b);
  }

  // Interior levels up to a single root: k + 1 subtrees under k entries.
  while (level.size() > 1) {
    std::vector<Bound> parents;
    std::size_t next_child = 0;
    for (std::size_t count : Spread(level.size(), RebuiltItems(max_keys + 1, packed_full))) {
      std::optional<TreePage> page = new_page();
      if (!page) return std::nullopt;
      for (std::size_t i = 0; i + 1 < count; ++i, ++next_child) {
        const Bound& c = level[next_child];
        page->InsertEntry(static_cast<int>(i), c.page, c.record,
                          reinterpret_cast<const std::uint8_t*>(c.key->data()));
      }
      const Bound& last = level[next_child++];
      page->SetChild(static_cast<int>(count - 1), last.page);
      parents.push_back(Bound{next_page - 1, last.record, last.key});
    }
    level = std::move(parents);
  }

  header.root_page = level.front().page;
  header.next_free_page = next_page;
  PageBytes first{};
  EncodeHeader(header, &first);
  std::memcpy(file.data(), first.data(), kPageSize);
  return file;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildIndexImage(
    const std::vector<SortedKey>& sorted_keys, int key_length,
    const std::string& key_expression) {
  if (auto file = BuildImage(sorted_keys, key_length, key_expression, false)) return file;
  return BuildImage(sorted_keys, key_length, key_expression, true);
}

}  // namespace index_engine
