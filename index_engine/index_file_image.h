#pragma once
// The plain statement, kept for the tests, of the file IndexFileWriter
// (index_file.h) writes: the bytes of a complete index file built whole in
// memory from keys already in order, which the streaming writer must give
// byte for byte.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace index_engine {

struct SortedKey {
  std::string key;  // key_length bytes
  std::uint32_t record = 0;
};

// The whole file, or nothing when the tree would need a page number above
// kMaxPageNumber. Keys must be in ascending byte order (equal keys in the
// order they are to keep) and all `key_length` bytes long.
std::optional<std::vector<std::uint8_t>> BuildIndexImage(const std::vector<SortedKey>& sorted_keys,
                                                         int key_length,
                                                         const std::string& key_expression);

}  // namespace index_engine
