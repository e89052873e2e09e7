/*
 * Supplies one string constant that describes, line by line, the files a catalogue keeps in the
 * current folder.
 */
#pragma once
// The catalogue's files as the --help of ARMOMAIN and UTILITY lists them.

namespace catalogue {

// The compiler joins the adjacent literals into one string, so each line needs its own "\n". The
// index and lock names show the default GUNS.DAT, whose four-letter stem is filled with "X" to
// six: GUNSXX01.NDX, GUNSXX.LCK.
inline constexpr char kCatalogueFilesHelp[] =
    "Files, in the current folder (names in upper case; existing files are found\n"
    "whatever their case):\n"
    "  GUNCAT.KSV           the settings: colours, the catalogue's data file name,\n"
    "                       the index switch\n"
    "  GUNS.DAT             the entries; another catalogue name gives another file\n"
    "  GUNS.DA2, GUNS.DA3   the detail and purchase fields\n"
    "  GUNS.MDR             the control file: level, entry count, field labels\n"
    "  GUNSXX01.NDX ... GUNSXX03.NDX\n"
    "                       the indexes by classification, type and manufacturer\n"
    "  GUNSXX.LCK           the catalogue's lock, held by the program working on it\n"
    "  GUNSXX.SAV           the save journal: saves on the disk before they are made\n"
    "                       in place, written again by the next start after a cut\n"
    "  *.DAMAGED            a journal that failed its checks, kept but not obeyed\n";

}  // namespace catalogue
