#pragma once
// The repair of what the check found, in one step the user confirms:
//   - a status word the catalogue does not write becomes 2 when the
//     catalogue reads it as an entry (1 to 10), else 9 (deleted), so that
//     no record's contents become free for a new entry;
//   - the entry chain is linked anew through the records in use (status 1
//     to 12), in number order, the first linked back to 1 and the last to
//     itself, and the chain end set to the last; records not in use lose
//     their links;
//   - the entry count becomes the number of the last record in use;
//   - the three indexes are rebuilt, as menu item 1 rebuilds them.
// Only the parts the check's problems call for are done, and each record
// is written whole and only when it changes, so a repair that fails or is
// cut short can be run again. A check after a complete repair finds
// nothing, but for a catalogue name that gives no index names, which only
// another name mends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/catalogue_check.h"
#include "utility/rebuild_indexes.h"
#include "utility/utility.h"

namespace utility {

struct RepairPlan {
  bool statuses = false;
  bool chain = false;
  bool count = false;
  bool indexes = false;

  bool empty() const { return !statuses && !chain && !count && !indexes; }
};

RepairPlan PlanRepair(const CheckReport& report);

// One line for each part of the plan, saying what it will do.
std::vector<std::string> DescribePlan(const RepairPlan& plan);

struct RepairResult {
  std::uint32_t statuses_set = 0;     // records whose status was set
  std::uint32_t records_relinked = 0; // records whose links were written
  std::optional<double> entry_count;  // the count written
  std::optional<catalogue::RebuildOutcome> rebuild;
};

// Runs the plan on the session's catalogue (loaded). Throws DosError for a
// failure of the disk.
RepairResult RepairCatalogue(Session& s, const RepairPlan& plan);

// The check of the session's catalogue (loaded), as the screen and the
// command line run it: the report keeps what the screen lists, and `each`
// is given every problem as it is found.
CheckReport CheckSessionCatalogue(Session& s, const std::function<void(const Problem&)>& each = {});

}  // namespace utility
