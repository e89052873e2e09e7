#pragma once
// Opening and closing the current catalogue's three index files. They are
// made and rebuilt by UTILITY; the catalogue program only opens existing
// ones, and only while the indexes are in use (state.index_use).

#include <optional>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Opens the three files of indexes.names in order, when index_use is set.
// The first failure stops the opening:
// - a missing file, or one whose key expression names another catalogue's
//   data file: " THE INDEX IS OFF... " on row 25 and index_use cleared for
//   this run (the settings keep their switch); the files opened before it
//   are closed again;
// - any other failure: the "CAN'T USE and/or FIND THE INDEXES" screen and a
//   key; index_use stays set, the files that did not open keep handle 0,
//   so that every later use of them reports status 104.
void OpenIndexes(Catalogue& cat);

// Closes every open index file, which writes its header, after having
// what was written reach the disk. Safe to call at any time and more than
// once. False when what was written may not all have reached the disk.
bool CloseIndexes(Catalogue& cat) noexcept;

// Closes the indexes, derives their names from the data file name and
// opens them. A data file name with a digit 1 to 9 before its dot shows
// the filename screen, waits for a key and gives the catalogue name
// screen as the next screen, with the indexes closed; otherwise nothing.
[[nodiscard]] std::optional<Next> ReopenIndexes(Catalogue& cat);

}  // namespace catalogue
