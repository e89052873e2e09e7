#pragma once
// Asking for the file that a report or an export goes to, or that an
// import reads. Leading and trailing spaces of what is typed do not count.
//
// A name typed with a "/" (or beginning with "~/", the home folder) is a
// path of this system, absolute or from the data folder, taken as it is
// typed: its folder must be there, and it must not name a folder. Any
// other name is a DOS name in the data folder or on a drive: for a file
// to write, as the catalogue's report file takes it, without a dot and
// of at most 8 characters (10 when it starts with a drive, "A:"), the
// extension added, Enter alone taking the default; for a file to read,
// one the user already has under a name of its own, which may carry an
// extension in the DOS form of at most 8 characters, a dot and at most 3
// ("B:GUNS.TXT"), the default extension added only when none is typed.
// A name that breaks the rules is asked for again with the reason.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "utility/utility.h"

namespace utility {

// What a typed DOS name comes to: the name, or why it is asked again.
struct TypedName {
  std::optional<std::string> name;
  std::string refusal;
};
TypedName OutputFileName(std::string_view typed, std::string_view default_stem, std::string_view extension);
TypedName InputFileName(std::string_view typed, std::string_view default_stem, std::string_view extension);

// A file the user chose: as the screen shows it, and its host path.
struct ChosenFile {
  std::string shown;
  std::string host;
};
struct TypedFile {
  std::optional<ChosenFile> file;
  std::string refusal;
};
// What was typed at a prompt for a file to write (`reading` false) or to
// read, with the data folder and the drives of `names`.
TypedFile ChooseFile(const platform::DosNames& names, std::string_view typed, std::string_view default_stem,
                     std::string_view extension, bool reading);

// Ask at row, column 1 until a name is taken, with the reason for each
// that is not on the row below; nothing after Esc (or F10).
std::optional<ChosenFile> AskOutputFile(Utility& u, int row, std::string_view default_stem,
                                        std::string_view extension);
std::optional<ChosenFile> AskInputFile(Utility& u, int row, std::string_view default_stem,
                                       std::string_view extension);

}  // namespace utility
