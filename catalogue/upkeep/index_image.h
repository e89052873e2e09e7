#pragma once
// The plain statements, kept for the tests, of what the rebuild does in
// bounded memory: every key of the data file gathered in memory, and the
// bytes of a complete index file built whole in memory from keys already
// in order, laid out as IndexWriter (index_writer.h) describes, which the
// streaming writer must give byte for byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/upkeep/index_rebuild.h"

namespace catalogue {

struct IndexedKey {
  std::string key;  // kIndexKeyLength bytes
  std::uint32_t record = 0;
};

// Every key in memory: what the sorted runs are compared with.
struct IndexKeySets : KeyScan {
  // Per index in the order of kIndexKinds, in key order; equal
  // keys by record number, as saving the entries one after another adds them.
  std::array<std::vector<IndexedKey>, kIndexCount> keys;
};

// Reads the open data file. Throws DosError when a record cannot be read.
IndexKeySets CollectIndexKeys(const platform::RecordFile& data, const RebuildProgress& progress);

// The whole file, or nothing when the tree would need a page number above
// 65,535. Keys must be in ascending byte order (equal keys in the order
// they are to keep) and all `key_length` bytes long.
std::optional<std::vector<std::uint8_t>> BuildIndexImage(
    const std::vector<IndexedKey>& sorted_keys, int key_length,
    const std::string& key_expression);

}  // namespace catalogue
