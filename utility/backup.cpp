#include "utility/backup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <span>

#include "catalogue/files/file_names.h"
#include "catalogue/files/host_files.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "platform/folder_lock.h"
#include "platform/sha256.h"
#include "utility/backup_manifest.h"
#include "utility/index_switch.h"
#include "utility/photo_folder.h"

namespace utility {
namespace {

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD.NNN" names a complete backup; "YYYYMMDD.NEW" one being written,
// or left behind by a backup that was cut short.
bool HasDayStem(std::string_view name) {
  return name.size() == 12 && name[8] == '.' && IsDigits(name.substr(0, 8));
}
bool IsBackupName(const std::string& name) {
  return HasDayStem(name) && IsDigits(std::string_view(name).substr(9));
}
bool IsUnfinishedBackupName(const std::string& name) {
  return HasDayStem(name) && name.ends_with(".NEW");
}

// The wanted names in the place, oldest first; with `folders_only` only
// those of real folders: a link named like a backup is none, and is never
// entered, listed for a restore or removed.
std::vector<std::string> FolderNames(const platform::DosNames& names, const std::string& place,
                                     bool (*wanted)(const std::string&), bool folders_only = true) {
  std::vector<std::string> listed;
  const int err = names.fs().ListFolder(place, &listed);
  if (err != 0) throw platform::ErrorFromErrno(err, false, place);
  std::vector<std::string> found;
  for (const std::string& n : listed) {
    platform::NodeKind kind = platform::NodeKind::kMissing;
    if (!wanted(n) || (folders_only && (names.fs().KindOf(place + "/" + n, &kind) != 0 ||
                                        kind != platform::NodeKind::kFolder))) {
      continue;
    }
    found.push_back(n);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Removes a backup folder with what it holds, never following a link; a
// folder that cannot be removed stays, and the next backup tries again.
void RemoveFolder(const platform::DosNames& names, const std::string& host) {
  (void)names.fs().RemoveFolder(host);
}

std::string DayName(const CalendarTime& t) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
  return day;
}

// The number after the day's highest: the new backup must sort as the
// newest, or keeping the last ten would remove it at once (and the restore
// would list it as the oldest) when it took a number the pruning had freed.
std::string NewFolderName(const std::string& day, const std::vector<std::string>& existing) {
  int highest = 0;
  for (const std::string& name : existing) {
    if (name.starts_with(day)) highest = std::max(highest, std::stoi(name.substr(9)));
  }
  if (highest >= 999) throw platform::DosError(platform::kErrTooManyFiles);
  char name[24];
  std::snprintf(name, sizeof name, "%s.%03d", day.c_str(), highest + 1);
  return name;
}

std::string BaseName(const std::string& dos_name) {
  const std::size_t colon = dos_name.rfind(':');
  return colon == std::string::npos ? dos_name : dos_name.substr(colon + 1);
}

// The host folder of the place: where a name on that drive would lie.
std::string PlaceOf(const platform::DosNames& names, const std::string& drive) {
  const std::string probe = catalogue::HostPath(names, drive + "BACKUP");
  return probe.rfind('/') == std::string::npos ? "." : probe.substr(0, probe.rfind('/'));
}

}  // namespace

std::vector<std::string> BackupsOn(const platform::DosNames& names, const std::string& drive) {
  return FolderNames(names, PlaceOf(names, drive), IsBackupName);
}

BackupResult BackUpCatalogue(Session& s, const std::string& drive, const std::string& keep) {
  s.files.CloseAll();
  const platform::DosNames& names = s.files.dos_names();
  std::vector<std::string> sources = {s.files.names.data, s.files.names.detail,
                                      s.files.names.acquisition, s.files.names.control};
  if (const std::optional<catalogue::IndexNames> index = CurrentIndexNames(s)) {
    for (const std::string& n : *index) sources.push_back(catalogue::IndexFileName(n));
  }
  sources.emplace_back(catalogue::kSettingsFileName);

  const std::string place = PlaceOf(names, drive);
  // Backups run beside the catalogue's writer and beside each other: those
  // into one place take turns.
  const platform::FolderLock one_at_a_time(place);
  for (const std::string& left : FolderNames(names, place, IsUnfinishedBackupName)) {
    RemoveFolder(names, place + "/" + left);
  }
  const std::string day = DayName(s.now());
  BackupResult result;
  // Numbered past every name of the day, links too, so that the dated
  // name is free.
  result.folder = drive + NewFolderName(day, FolderNames(names, place, IsBackupName, false));
  const std::string unfinished = drive + day + ".NEW";
  const std::string unfinished_host = catalogue::HostPath(names, unfinished);
  if (int err = names.fs().MakeFolder(unfinished_host); err != 0) {
    // What is left there after the clean-up is not a folder of a backup.
    platform::NodeKind kind = platform::NodeKind::kMissing;
    if (err == EEXIST && names.fs().KindOf(unfinished_host, &kind) == 0 && kind == platform::NodeKind::kLink) {
      err = ELOOP;
    }
    throw platform::ErrorFromErrno(err, true, unfinished_host);
  }
  try {
    Manifest manifest{BaseName(s.files.names.data), {}};
    const auto copy = [&](const std::string& from, const std::string& to, const std::string& shown) {
      // The catalogue's files and its pictures may be links made on purpose.
      // The manifest keeps the digest of the copy as the disk gave it back.
      platform::Sha256 digest;
      const std::uint64_t length = catalogue::CopyFileChecked(
          names, from, to, platform::Links::kFollowed, {},
          [&](std::span<const std::uint8_t> block) { digest.Add(block); });
      manifest.files[shown] = FileSum{length, digest.Hex()};
      result.files.push_back(shown);
    };
    for (const std::string& source : sources) {
      const std::string from = catalogue::HostPath(names, source);
      if (!catalogue::FileExists(names, from)) continue;
      const std::size_t colon = source.rfind(':');
      const std::string base = colon == std::string::npos ? source : source.substr(colon + 1);
      copy(from, catalogue::HostPath(names, unfinished + "\\" + base), base);
    }
    // The entries' pictures, a folder of the backup as of the catalogue.
    const std::string pictures_host = catalogue::HostPath(names, PhotoFolderName(s.files.names.catalogue));
    const PhotoFolder pictures = ListPhotoFolder(names, pictures_host);
    if (!pictures.photos.empty()) {
      const std::string folder = PhotoFolderName(BaseName(s.files.names.catalogue));
      const std::string folder_host = catalogue::HostPath(names, unfinished + "\\" + folder);
      if (const int err = names.fs().MakeFolder(folder_host); err != 0) throw platform::ErrorFromErrno(err, true);
      for (const PhotoFile& f : pictures.photos) {
        copy(pictures_host + "/" + f.name, folder_host + "/" + f.name, folder + "/" + f.name);
      }
      if (const int err = names.fs().SyncFolder(folder_host); err != 0) throw platform::ErrorFromErrno(err, false);
    }
    // The manifest is written after every copy, and it, every copy and
    // their names are on the disk before the folder is dated; the dated
    // name is on the disk when the backup says it is done.
    const std::string text = ManifestText(manifest);
    catalogue::WriteNewFile(names, catalogue::HostPath(names, unfinished + "\\" + kManifestName),
                            std::vector<std::uint8_t>(text.begin(), text.end()));
    if (const int err = names.fs().SyncFolder(unfinished_host); err != 0) {
      throw platform::ErrorFromErrno(err, false);
    }
    catalogue::ReplaceFile(names, unfinished_host, catalogue::HostPath(names, result.folder));
  } catch (...) {
    RemoveFolder(names, unfinished_host);
    throw;
  }
  const std::vector<std::string> after = FolderNames(names, place, IsBackupName);
  const std::string kept = keep.empty() ? std::string() : catalogue::HostPath(names, keep);
  for (std::size_t i = 0; i + kBackupsKept < after.size(); ++i) {
    if (catalogue::HostPath(names, drive + after[i]) == kept) continue;
    RemoveFolder(names, place + "/" + after[i]);
    ++result.removed;
  }
  return result;
}

}  // namespace utility
