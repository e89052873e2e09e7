#pragma once
// The index switch: IndexSwitch in record 2 of GUNCAT.KSV, 1 for on and 0
// for off. The catalogue program reads it at every start-up pass.

#include <optional>

#include "catalogue/files/index_names.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "utility/utility.h"

namespace utility {

// The index names of the current catalogue, or nothing when its data file
// name holds a digit 1 to 9 before the dot (no index names can be derived).
std::optional<catalogue::IndexNames> CurrentIndexNames(const Session& s);

catalogue::IndexFilesState CheckIndexFilesState(const Session& s);

// Writes the switch (only bytes 0-1 of record 2; the other bytes are kept)
// and notes it in u.loaded. Throws DosError for a failure of the disk.
void WriteIndexSwitch(Session& s, bool on);

}  // namespace utility
