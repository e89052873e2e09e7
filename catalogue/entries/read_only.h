#pragma once
// The catalogue program when it only reads (session.read_only): it works on
// its own copy of the catalogue (catalogue/upkeep/catalogue_snapshot.h),
// takes a new copy where the user expects to see what the writer saved
// since (at the start of each search and listing, and before an entry is
// loaded by its number), and refuses every key that would store anything.

#include <string_view>

#include "catalogue/state/catalogue.h"

namespace catalogue {

// What a refused key shows.
inline constexpr std::string_view kReadOnlyRefusal = " READ ONLY: NOTHING IS STORED ";
// What shows where the screens leave room.
inline constexpr std::string_view kReadOnlyMark = "READ ONLY";

// In a read-only run, copies the catalogue again when its writer has
// written since the last copy, and opens it as the start-up pass does: the
// files and indexes opened again, the entry count, chain end, level and
// labels read anew. None of the catalogue's files may be in use by the
// caller. Throws Transfer to the start-up pass when the catalogue can no
// longer be copied, which then says why.
void ReadAfresh(Catalogue& cat);

// In a read-only run, beeps and shows kReadOnlyRefusal at row, col, and
// gives true: the caller stores nothing. False otherwise.
bool RefusedAsReadOnly(Catalogue& cat, int row, int col);

}  // namespace catalogue
