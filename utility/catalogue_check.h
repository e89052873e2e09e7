#pragma once
// Checking a catalogue without changing it: every record's status and chain
// links, the pictures of its entries (each one's entry, and that it reads
// whole), and each index file against the data file (the checking walker's
// rules, the key expression, and keys missing from or extra in the index).
// Each problem found is in upper case for the screen and has its kind,
// which says what mends it. The report counts every problem and keeps as
// many of each group as its caller asks for; a caller that shows every
// problem takes them one by one as they are found. The keys are compared
// in sorted runs in a temporary file beside the indexes and the records
// are read once, in number order, so that the check's memory does not grow
// with the catalogue.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/index_names.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace utility {

// What a problem is, and so what mends it.
enum class ProblemKind {
  kStatus,      // a status word the catalogue does not write
  kCount,       // an entry past the entry count
  kChain,       // the entry chain or its end
  kIndex,       // an index file missing, unreadable, unsound, for another
                // catalogue, or with keys missing or extra
  kIndexNames,  // the catalogue's name gives no index names
  kPictures,    // a picture of no entry, one that cannot be read, another file among them
};
inline constexpr ProblemKind kProblemKinds[] = {ProblemKind::kStatus,     ProblemKind::kCount,
                                                ProblemKind::kChain,      ProblemKind::kPictures,
                                                ProblemKind::kIndex,      ProblemKind::kIndexNames};

// The kind's name ("ENTRY CHAIN"), and a line of at most 52 characters
// saying what mends problems of the kind.
std::string_view KindName(ProblemKind kind);
std::string_view MendOf(ProblemKind kind);
// Whether the repair (catalogue_repair.h) mends problems of the kind.
bool RepairMends(ProblemKind kind);

struct Problem {
  ProblemKind kind;
  std::string group;  // the finer kind a listing groups by: "STATUS", "GUNSXX01.NDX MISSING"
  std::string text;
};

inline constexpr std::size_t kKeepEveryProblem = std::numeric_limits<std::size_t>::max();

struct CheckReport {
  std::uint32_t records = 0;  // records in the data file
  std::uint32_t entries = 0;  // records holding a stored entry
  std::uint32_t deleted = 0;  // records marked deleted
  // The problems kept, in the order found: the first of each group, as
  // many as the check was asked to keep.
  std::vector<Problem> problems;
  std::size_t found = 0;  // every problem found
  struct Group {
    ProblemKind kind;
    std::size_t count = 0;
  };
  std::map<std::string, Group> groups;  // every problem found, by group
  // What mending the statuses brings with it: a record whose unknown status
  // the repair makes 9 (deleted) joins the indexes and, when it was not in
  // use, the records the entry count and the chain must hold.
  struct StatusRepairNeeds {
    bool chain = false, count = false, indexes = false;
  } statuses_need;

  std::size_t Count(ProblemKind kind) const;
  // The texts of the problems kept, in the order found.
  std::vector<std::string> Texts() const;
};

// A listing for the screen: at most kProblemsPerKind lines of each group;
// after the records' problems and again after the indexes' ones, a line
// for each of their groups that had more, counting the rest. The report
// must keep at least kProblemsPerKind of each group.
inline constexpr std::size_t kProblemsPerKind = 12;
std::vector<std::string> ShortListing(const CheckReport& report);

// A line for each kind found: its count, its name and what mends it,
// "    30 STATUS       REPAIR: ...".
std::vector<std::string> KindSummary(const CheckReport& report);

struct CheckedCatalogue {
  const platform::RecordFile* data = nullptr;  // open on the DataFile
  std::string data_file_name;
  double entry_count = 0;
  float chain_tail = 1;
  std::optional<catalogue::IndexNames> index_names;  // none: no index names derive
  // The pictures' folder (photo_folder.h), its DOS name and host path; not
  // checked when the name is "".
  std::string picture_folder = {}, picture_folder_host = {};
};

struct CheckOptions {
  std::size_t keep_per_group = kKeepEveryProblem;  // problems the report keeps of each group
  std::function<void(const Problem&)> each;        // given every problem as it is found
  std::size_t run_keys = catalogue::kRunKeys;      // keys sorted in memory at a time
};

// Throws DosError when the data file cannot be read or the temporary file
// cannot be written or read; the temporary file is gone when it returns.
CheckReport CheckCatalogue(const platform::DosNames& names, const CheckedCatalogue& c,
                           const CheckOptions& options = {});

}  // namespace utility
