#pragma once
// Checking a catalogue without changing it: every record's status and chain
// links, and each index file against the data file (the checking walker's
// rules, the key expression, and keys missing from or extra in the index).
// The result lists every problem found, each in upper case for the screen
// and with its kind, which says what mends it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/index_names.h"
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
};
inline constexpr ProblemKind kProblemKinds[] = {ProblemKind::kStatus, ProblemKind::kCount,
                                                ProblemKind::kChain, ProblemKind::kIndex,
                                                ProblemKind::kIndexNames};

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

struct CheckReport {
  std::uint32_t records = 0;  // records in the data file
  std::uint32_t entries = 0;  // records holding a stored entry
  std::uint32_t deleted = 0;  // records marked deleted
  std::vector<Problem> problems;

  std::size_t Count(ProblemKind kind) const;
  // The texts of every problem, in the order found.
  std::vector<std::string> Texts() const;
};

// A listing for the screen: at most kProblemsPerKind lines of each group;
// after the records' problems and again after the indexes' ones, a line
// for each of their groups that had more, counting the rest.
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
};

// Throws DosError when the data file cannot be read.
CheckReport CheckCatalogue(const platform::DosNames& names, const CheckedCatalogue& c);

}  // namespace utility
