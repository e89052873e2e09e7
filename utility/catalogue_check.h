#pragma once
// Checking a catalogue without changing it: every record's status and chain
// links, and each index file against the data file (the checking walker's
// rules, the key expression, and keys missing from or extra in the index).
// The result is a plain list of what is wrong, in upper case for the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/files/index_names.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace utility {

struct CheckReport {
  std::uint32_t records = 0;  // records in the data file
  std::uint32_t entries = 0;  // records holding a stored entry
  std::uint32_t deleted = 0;  // records marked deleted
  std::vector<std::string> problems;
};

// At most this many lines of one kind are listed; a last line counts the rest.
inline constexpr std::size_t kProblemsPerKind = 12;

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
