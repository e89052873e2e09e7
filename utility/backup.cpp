#include "utility/backup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "catalogue/files/file_names.h"
#include "platform/dos_errors.h"
#include "utility/host_files.h"
#include "utility/index_rebuild.h"
#include "utility/index_switch.h"

namespace utility {
namespace {

bool IsBackupName(const std::string& name) {
  if (name.size() != 12 || name[8] != '.') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

std::vector<std::string> BackupFolders(const platform::DosNames& names, const std::string& place) {
  std::vector<std::string> listed;
  const int err = names.fs().ListFolder(place, &listed);
  if (err != 0) throw platform::DosError(platform::ErrorNumberFromErrno(err, false));
  std::vector<std::string> backups;
  for (const std::string& n : listed) {
    if (IsBackupName(n)) backups.push_back(n);
  }
  std::sort(backups.begin(), backups.end());
  return backups;
}

// Removes a backup folder with the files in it. The file layer has no way
// to remove a folder, so the emptied folder goes through the standard
// library.
void RemoveFolder(const platform::DosNames& names, const std::string& host) {
  std::vector<std::string> inside;
  if (names.fs().ListFolder(host, &inside) == 0) {
    for (const std::string& f : inside) names.fs().Remove(host + "/" + f);
  }
  std::error_code ignored;
  std::filesystem::remove(host, ignored);
}

std::string NewFolderName(const CalendarTime& t, const std::vector<std::string>& existing) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
  for (int n = 1; n <= 999; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "%s.%03d", day, n);
    if (std::find(existing.begin(), existing.end(), name) == existing.end()) return name;
  }
  throw platform::DosError(platform::kErrTooManyFiles);
}

// The host folder of the place: where a name on that drive would lie.
std::string PlaceOf(const platform::DosNames& names, const std::string& drive) {
  const std::string probe = HostPath(names, drive + "BACKUP");
  return probe.rfind('/') == std::string::npos ? "." : probe.substr(0, probe.rfind('/'));
}

}  // namespace

std::vector<std::string> BackupsOn(const platform::DosNames& names, const std::string& drive) {
  return BackupFolders(names, PlaceOf(names, drive));
}

BackupResult BackUpCatalogue(Utility& u, const std::string& drive) {
  u.files.CloseAll();
  const platform::DosNames& names = u.files.dos_names();
  std::vector<std::string> sources = {u.files.names.data, u.files.names.detail,
                                      u.files.names.acquisition, u.files.names.control};
  if (const std::optional<catalogue::IndexNames> index = CurrentIndexNames(u)) {
    for (const std::string& n : *index) sources.push_back(IndexFileName(n));
  }
  sources.emplace_back(catalogue::kSettingsFileName);

  const std::string place = PlaceOf(names, drive);
  const std::vector<std::string> before = BackupFolders(names, place);
  BackupResult result;
  result.folder = drive + NewFolderName(u.now(), before);
  const std::string folder_host = HostPath(names, result.folder);
  if (const int err = names.fs().MakeFolder(folder_host); err != 0) {
    throw platform::DosError(platform::ErrorNumberFromErrno(err, true));
  }
  try {
    for (const std::string& source : sources) {
      const std::string from = HostPath(names, source);
      if (!FileExists(names, from)) continue;
      const std::size_t colon = source.rfind(':');
      const std::string base = colon == std::string::npos ? source : source.substr(colon + 1);
      const std::string to = HostPath(names, result.folder + "\\" + base);
      const std::vector<std::uint8_t> bytes = ReadWholeFile(names, from);
      WriteNewFile(names, to, bytes);
      if (ReadWholeFile(names, to) != bytes) throw platform::DosError(platform::kErrDiskMedia);
      result.files.push_back(base);
    }
  } catch (...) {
    RemoveFolder(names, folder_host);
    throw;
  }
  const std::vector<std::string> after = BackupFolders(names, place);
  for (std::size_t i = 0; i + kBackupsKept < after.size(); ++i) {
    RemoveFolder(names, place + "/" + after[i]);
    ++result.removed;
  }
  return result;
}

}  // namespace utility
