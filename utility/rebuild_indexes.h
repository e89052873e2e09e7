#pragma once
// Rebuilding the indexes of the session's catalogue (catalogue/upkeep's
// rebuild), as menu item 1, the repair and the command line run it, and the
// lines that tell what it wrote.

#include <string>
#include <vector>

#include "catalogue/files/index_names.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "utility/utility.h"

namespace utility {

// The keys and their temporary file are gone when it returns. Throws
// DosError for a failure of the disk.
catalogue::RebuildOutcome RebuildIndexes(Session& s, const catalogue::RebuildProgress& progress);

// What a rebuild wrote: a line per index, "CLASSIFICATION  GUNSXX01.NDX
// 3 keys", then "Entries indexed: 3  (records read: 3)".
std::vector<std::string> RebuildSummary(const catalogue::IndexNames& index_names,
                                        const catalogue::RebuildOutcome& outcome);

}  // namespace utility
