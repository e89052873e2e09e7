/*
 * Collects keys through the same ScanKeys as the rebuild, then sorts each index's list in memory.
 */
#include "catalogue/upkeep/index_keys_test_support.h"

#include <algorithm>
#include <cstring>


namespace catalogue {

IndexKeySets CollectIndexKeys(const platform::RecordFile& data, const RebuildProgress& progress) {
  IndexKeySets sets;
  static_cast<KeyScan&>(sets) =
      ScanKeys(data, progress, [&](int index, std::string_view key, std::uint32_t record) {
        sets.keys[static_cast<std::size_t>(index)].push_back(IndexedKey{std::string(key), record});
      });
  if (sets.cancelled) return sets;
  for (std::vector<IndexedKey>& keys : sets.keys) {
    // Only the key is compared; stability keeps equal keys in scan order, which is rising record
    // number.
    std::stable_sort(keys.begin(), keys.end(), [](const IndexedKey& a, const IndexedKey& b) {
      return std::memcmp(a.key.data(), b.key.data(), kIndexKeyLength) < 0;
    });
  }
  return sets;
}

}  // namespace catalogue
