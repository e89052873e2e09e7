#pragma once
// The plain statement, kept for the tests, of what the rebuild gathers in
// bounded memory: every key of the data file, in memory. The file built
// whole from them is index_engine/index_file_image.h.

#include <array>
#include <vector>

#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/index_file_image.h"

namespace catalogue {

using IndexedKey = index_engine::SortedKey;  // kIndexKeyLength bytes

// Every key in memory: what the sorted runs are compared with.
struct IndexKeySets : KeyScan {
  // Per index in the order of kIndexKinds, in key order; equal
  // keys by record number, as saving the entries one after another adds them.
  std::array<std::vector<IndexedKey>, kIndexCount> keys;
};

// Reads the open data file. Throws DosError when a record cannot be read.
IndexKeySets CollectIndexKeys(const platform::RecordFile& data, const RebuildProgress& progress);

}  // namespace catalogue
