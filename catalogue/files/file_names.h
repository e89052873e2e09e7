#pragma once
// The names of a catalogue's files, all derived from the data file name.

#include <string>
#include <string_view>

namespace catalogue {

inline constexpr std::string_view kDefaultDataFileName = "GUNS.DAT";
inline constexpr std::string_view kSettingsFileName = "GUNCAT.KSV";

struct FileNames {
  std::string data;         // the DataFile, e.g. "B:ARMS.DAT"
  std::string detail;       // "B:ARMS.DA2"
  std::string acquisition;  // "B:ARMS.DA3"
  std::string control;      // "B:ARMS.MDR"
  std::string catalogue;    // CatalogueName: the data name before its dot, "B:ARMS"
};

// Derives the companion names and the CatalogueName from the data file name
// (as held in the settings file, up to 14 characters, without its padding).
// The first 14 characters are scanned up to the first "."; the three
// characters after the dot become "DA2", "DA3" and "MDR" in the companions
// (anything after those three is kept). A character above 128 before the
// dot, or no dot in the first 14 characters, makes every name derive from
// "GUNS.DAT" instead, so that no host file is ever shared by two record
// lengths.
FileNames DeriveFileNames(std::string_view data_file_name);

// A catalogue name as the user gives it: an optional drive ("A:") and the
// name without extension. It is invalid when it is longer than 8 characters
// (10 with a drive prefix, whose second character is ":"), or holds a ".",
// a digit 1 to 9, or a character of code 128 or more, or begins with a
// character below "0". The last two would be replaced by GUNS.DAT when the
// settings are read, and the digits would break the index file names made
// from the catalogue name.
bool CatalogueNameLengthFits(std::string_view entry);
bool CatalogueNameCharactersPass(std::string_view entry);
bool IsValidCatalogueName(std::string_view entry);

// True for a file name DOS refuses to open: one holding a character DOS
// takes in no file name (* ? " < > | + = ; , [ ] or a space), or a ":"
// anywhere but after a drive letter. The catalogue name screen stores such
// a name as typed; it fails as a bad file name when the catalogue is
// opened, before any of its files is made on a host that would take it.
bool DosRefusesFileName(std::string_view name);

}  // namespace catalogue
