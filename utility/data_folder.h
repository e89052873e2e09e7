#pragma once
// The data folder UTILITY works in, found as the armothek command finds
// it: the folder --data names, else $ARMOTHEK_DATA, else the current folder
// when it holds a catalogue, else the installation's default data folder.
// Started by the catalogue program (which hands on its lock) it works on
// that program's catalogue, in the current folder.

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace utility {

enum class FolderSource { kGiven, kEnvironment, kCurrent, kDefault, kCatalogueProgram };

struct DataFolder {
  std::string path;  // absolute; "" when no rule gives one (no home folder)
  FolderSource source = FolderSource::kCurrent;
};

// What the rules are given to choose from.
struct FolderChoices {
  std::string given;           // --data, as typed ("" when not given)
  std::string environment;     // $ARMOTHEK_DATA ("" when unset)
  std::string current;         // the current folder, absolute
  std::string default_folder;  // platform::DefaultDataFolder()
  bool handed_on = false;      // started by the catalogue program
  std::string catalogue;       // --catalogue NAME, or ""
};

// Applies the rules; `fs` tells whether the current folder holds a
// catalogue (its GUNCAT.KSV, or the data file of the catalogue named).
DataFolder ChooseDataFolder(const FolderChoices& choices, platform::FileSystem& fs);

// The choices of this process: its environment and current folder.
FolderChoices ProcessFolderChoices(std::string given, std::string catalogue);

// How the messages name the folder's origin: "the folder --data names",
// "the folder ARMOTHEK_DATA names", "the current folder", "the default
// data folder".
std::string_view SourceWords(FolderSource source);

// Makes the folder and the folders above it that are missing; 0 or the
// system's errno of the first that cannot be made.
int MakeFolders(platform::FileSystem& fs, const std::string& path);

}  // namespace utility
