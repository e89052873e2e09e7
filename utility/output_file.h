#pragma once
// Asking for the name of a file that a report or an export goes to, with
// the rules of the catalogue's report file: the typed name has no dot and
// at most 8 characters (10 when it starts with a drive, "A:"); the
// extension is added; Enter alone takes the default.
//
// A file to read (the CSV file of an import) is one the user already has,
// under a name of its own: its name may carry an extension, in the DOS
// form of at most 8 characters, a dot and at most 3 ("B:GUNS.TXT"); the
// default extension is added only when none is typed.

#include <optional>
#include <string>
#include <string_view>

#include "utility/utility.h"

namespace utility {

// The DOS name for what was typed, or nothing when it breaks the rules.
std::optional<std::string> OutputFileName(std::string_view typed, std::string_view default_stem,
                                          std::string_view extension);
std::optional<std::string> InputFileName(std::string_view typed, std::string_view default_stem,
                                         std::string_view extension);

// Ask at row, column 1 until a valid name is typed; nothing after Esc (or
// F10).
std::optional<std::string> AskOutputFile(Utility& u, int row, std::string_view default_stem,
                                         std::string_view extension);
std::optional<std::string> AskInputFile(Utility& u, int row, std::string_view default_stem,
                                        std::string_view extension);

}  // namespace utility
