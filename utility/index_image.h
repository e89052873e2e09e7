#pragma once
// The bytes of a complete index file built in one pass from keys already
// in order, for rebuilding an index from scratch. The file has layout 3,
// character keys, duplicates allowed; its tree meets every rule the engine
// keeps:
//   - the leaves hold the keys in the given order, packed full (MaxKeys per
//     page) except that the last pages of a level share what is left evenly,
//     so that no leaf is empty and no interior page has fewer than two
//     subtrees;
//   - each interior entry carries the largest key and record number of the
//     subtree it bounds, the last subtree is the trailing child;
//   - pages follow each other from 1 (the leaves first, the root last), the
//     header names the root and NextFreePage is the number of pages.
// An empty list gives the two-page file of a new index.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utility {

struct IndexedKey {
  std::string key;         // exactly the index's key length
  std::uint32_t record = 0;
};

// The whole file, or nothing when the tree would need a page number above
// 65,535. Keys must be in ascending byte order (equal keys in the order
// they are to keep) and all `key_length` bytes long.
std::optional<std::vector<std::uint8_t>> BuildIndexImage(
    const std::vector<IndexedKey>& sorted_keys, int key_length,
    const std::string& key_expression);

}  // namespace utility
