#pragma once
// The bytes of a complete index file built whole in memory from keys
// already in order, laid out as IndexWriter (index_writer.h) describes: the
// plain statement of the file the rebuild's streaming writer must give byte
// for byte, kept for its tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/upkeep/index_rebuild.h"

namespace catalogue {

// The whole file, or nothing when the tree would need a page number above
// 65,535. Keys must be in ascending byte order (equal keys in the order
// they are to keep) and all `key_length` bytes long.
std::optional<std::vector<std::uint8_t>> BuildIndexImage(
    const std::vector<IndexedKey>& sorted_keys, int key_length,
    const std::string& key_expression);

}  // namespace catalogue
