/*
 * Settles which folder to work in and makes missing folders on request. ProcessFolderChoices
 * gathers the candidates into a FolderChoices, and ChooseDataFolder returns the first that
 * applies, with its source for SourceWords to put in words. Only the current-folder rule looks at
 * the disk, so a given folder is chosen even when it does not exist; MakeFolders is a separate
 * call.
 */
#include "utility/data_folder.h"

#include <cerrno>
#include <cstdlib>

#include "catalogue/files/file_names.h"
#include "catalogue/files/host_files.h"
#include "platform/data_folder.h"
#include "platform/dos_names.h"
#include "platform/file_lock.h"

namespace utility {
namespace {

// A relative folder is taken from the current one, so that every path the
// messages name is whole.
std::string Whole(const std::string& folder, const std::string& current) {
  // The root is joined as "", so that "srv" becomes "/srv" and not "//srv".
  if (folder.starts_with('/') || current.empty()) return folder;
  return (current == "/" ? "" : current) + "/" + folder;
}

bool HoldsCatalogue(const FolderChoices& c, platform::FileSystem& fs) {
  const platform::DosNames names(fs, c.current);
  const std::string data = catalogue::DeriveFileNames((c.catalogue.empty() ? "GUNS" : c.catalogue) + ".DAT").data;
  for (const std::string_view file : {catalogue::kSettingsFileName, std::string_view(data)}) {
    std::string host;
    // Resolving matches names whatever their case on the host: "guncat.ksv" counts too. One of the
    // two files is enough.
    if (names.Resolve(file, &host) == 0 && catalogue::FileExists(names, host)) return true;
  }
  return false;
}

}  // namespace

DataFolder ChooseDataFolder(const FolderChoices& c, platform::FileSystem& fs) {
  if (c.handed_on) return {c.current, FolderSource::kCatalogueProgram};
  if (!c.given.empty()) return {Whole(c.given, c.current), FolderSource::kGiven};
  if (!c.environment.empty()) return {Whole(c.environment, c.current), FolderSource::kEnvironment};
  if (HoldsCatalogue(c, fs)) return {c.current, FolderSource::kCurrent};
  // An empty default must stay empty: Whole would turn it into the current folder with a slash
  // after it.
  return {c.default_folder.empty() ? "" : Whole(c.default_folder, c.current), FolderSource::kDefault};
}

FolderChoices ProcessFolderChoices(std::string given, std::string catalogue) {
  FolderChoices c;
  c.given = std::move(given);
  const char* environment = std::getenv("ARMOTHEK_DATA");
  // A null pointer must not reach the string; a variable set to nothing counts as unset.
  c.environment = environment != nullptr ? environment : "";
  c.current = platform::CurrentFolder();
  if (c.current.empty()) c.current = ".";
  c.default_folder = platform::DefaultDataFolder();
  c.handed_on = platform::LockHandedOn();
  c.catalogue = std::move(catalogue);
  return c;
}

std::string_view SourceWords(FolderSource source) {
  switch (source) {
    case FolderSource::kGiven: return "the folder --data names";
    case FolderSource::kEnvironment: return "the folder ARMOTHEK_DATA names";
    case FolderSource::kCurrent: return "the current folder";
    case FolderSource::kDefault: return "the default data folder";
    case FolderSource::kCatalogueProgram: return "the catalogue program's folder";
  }
  return {};
}

int MakeFolders(platform::FileSystem& fs, const std::string& path) {
  bool exists = false;
  if (path.empty() || (fs.Exists(path, &exists) == 0 && exists)) return 0;
  const std::string above = platform::FolderOf(path);
  // The folders above come first, as each is made inside the last. The climb ends where a path is
  // its own parent, or at ".".
  if (above != path && above != ".") {
    if (const int err = MakeFolders(fs, above); err != 0) return err;
  }
  const int err = fs.MakeFolder(path);
  // Another process may have made the folder since the check above, which is no failure.
  return err == EEXIST ? 0 : err;
}

}  // namespace utility
