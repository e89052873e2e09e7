#pragma once
// DOS file names on a POSIX file system.
//
// A DOS name is upper-cased, "\" is taken as "/", and a name without a
// drive lies in the current folder. A drive prefix "X:" maps to the folder
// named by the environment variable ARMOTHEK_DRIVE_X; a drive with no such
// folder is a drive with no disk in it (ENXIO, which the error mapping turns
// into "disk not ready"). A leading "\" means the root of the drive, which
// for the current drive is the current folder. Like DOS, names match
// existing files whatever their case, so a file made by another program as
// "guns.dat" is found as GUNS.DAT. Bytes above 127 become the UTF-8 form of
// their CP437 glyph.

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

class DosNames {
 public:
  // Gives the host folder of a drive letter ('A' to 'Z'), or "" for none.
  using DriveLookup = std::function<std::string(char)>;

  // Drives from the ARMOTHEK_DRIVE_X environment variables.
  static std::string EnvironmentDrive(char letter);

  DosNames(FileSystem& fs, std::string current_folder = ".",
           DriveLookup drives = EnvironmentDrive);

  FileSystem& fs() const { return *fs_; }
  const std::string& current_folder() const { return current_folder_; }

  // Resolves a DOS name to a host path. Returns 0, ENXIO for a drive with
  // no folder, or EINVAL for an empty name or one with a control character.
  int Resolve(std::string_view dos_name, std::string* host) const;

 private:
  // The host name of one path component inside folder: an existing entry
  // that matches regardless of case, else the upper-cased name.
  std::string MatchComponent(const std::string& folder,
                             const std::string& upper) const;

  FileSystem* fs_;
  std::string current_folder_;
  DriveLookup drives_;
};

// Opens the file of a DOS name for reading and writing, made when it is
// missing (and then its folder synced, so that its name is on the disk),
// and gives its handle. A name that does not resolve or a file
// that cannot be opened is thrown as DosError with the program's error
// number for an open.
// `links` says whether the name may be a link (the catalogue's own files).
FileId OpenDosFile(const DosNames& names, std::string_view dos_name, Links links);

// The DOS name of the undo journal the index engine keeps beside an index:
// the index's name with the extension JNL. It lives here, below both the
// engine and the catalogue's files, because a program that replaces an
// index file whole removes its journal first, so that no update of the old
// file is undone on the new one.
std::string UndoJournalName(const std::string& index_dos_name);

}  // namespace platform
