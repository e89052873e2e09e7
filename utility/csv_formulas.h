#pragma once
// Cells that a spreadsheet would run as a formula. A spreadsheet that opens
// a CSV file takes a cell beginning with =, +, - or @ (and, in some, a tab
// or a carriage return) as a formula, and a formula can fetch from the
// network or start programs; entries can come from an imported file. The
// export writes such a cell with a leading apostrophe, which spreadsheets
// show as text, and the import takes the apostrophe off again, so that an
// export imported and exported again gives the same bytes.
//
// A text that already begins with apostrophes before such a character gets
// one more, so that every text comes back as it was: "=1" is written '=1,
// "'=1" is written ''=1, and "'A" stays 'A.

#include <string>
#include <string_view>

namespace utility {

// The cell for a text (UTF-8, before RFC 4180 quoting); *guarded, when
// given, is set to whether an apostrophe was put in front.
std::string GuardedCell(std::string_view text, bool* guarded = nullptr);

// The text of a cell as GuardedCell wrote it; *unguarded, when given, is
// set to whether an apostrophe was taken off.
std::string UnguardedCell(std::string_view cell, bool* unguarded = nullptr);

}  // namespace utility
