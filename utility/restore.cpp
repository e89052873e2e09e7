#include "utility/restore.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/files/host_files.h"
#include "platform/dos_errors.h"
#include "platform/sha256.h"
#include "utility/backup.h"
#include "utility/backup_verify.h"
#include "utility/catalogue_check.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"
#include "utility/photo_folder.h"
#include "utility/rebuild_indexes.h"

namespace utility {
namespace {

// One file of the catalogue as the restore sees it: its DOS name where the
// catalogue keeps it, and the record length it must be a multiple of (0 for
// an index file, whose soundness the index check judges).
struct CatalogueFile {
  std::string name;
  std::size_t record_length;
  // Its absence from a backup is damage whatever else is there; the other record files are judged
  // later, by entry count and level.
  bool required;
  bool belongs_to_catalogue = true;  // removed when the backup has none
};

std::vector<CatalogueFile> FilesOf(const Session& s) {
  const catalogue::FileNames& n = s.files.names;
  std::vector<CatalogueFile> files = {
      {n.data, catalogue::kDataRecordLength, false},  // an empty catalogue may have none
      {n.detail, catalogue::kDetailRecordLength, false},
      {n.acquisition, catalogue::kAcquisitionRecordLength, false},
      {n.control, catalogue::kControlRecordLength, true},
  };
  // Without index names the index files stay off the list, so a restore neither replaces nor
  // removes them.
  if (const std::optional<catalogue::IndexNames> index = CurrentIndexNames(s)) {
    for (const std::string& i : *index) files.push_back({catalogue::IndexFileName(i), 0, false});
  }
  // The installation's settings are taken from a backup that has them (a
  // catalogue worked on by name may have none) and otherwise kept.
  files.push_back({std::string(catalogue::kSettingsFileName), catalogue::kSettingsRecordLength, false,
                   false});
  return files;
}

// The name a catalogue file has inside a backup folder: without its drive.
std::string BaseName(const std::string& dos_name) {
  const std::size_t colon = dos_name.rfind(':');
  return colon == std::string::npos ? dos_name : dos_name.substr(colon + 1);
}

// The folder keeps its drive and the file loses its own: "A:20241222.001" and "B:GUNS.DAT" give
// "A:20241222.001\GUNS.DAT".
std::string InFolder(const std::string& folder, const std::string& dos_name) {
  return folder + "\\" + BaseName(dos_name);
}

// The data file name GUNCAT.KSV names, read as the start-up reads it.
std::string SettingsDataName(const std::vector<std::uint8_t>& settings) {
  // The name fills 14 bytes from offset 4, so the caller must check the length of the settings
  // first.
  const std::string stored =
      catalogue::TrimTrailingSpaces(catalogue::GetText(std::span(settings).subspan(4, 14)));
  // The empty test has to come before stored[0]. The cast keeps characters above 127 from
  // comparing as negative and falling under 48.
  if (stored.empty() || static_cast<unsigned char>(stored[0]) < 48) return "GUNS.DAT";
  return stored;
}

// "12/22/2024" from the folder name "20241222.001"; "" from another name.
std::string FolderDate(const std::string& folder) {
  const std::string base = BaseName(folder);
  // Eight date digits, a dot and a three-digit number make 12 characters.
  if (base.size() != 12) return "";
  return base.substr(4, 2) + "/" + base.substr(6, 2) + "/" + base.substr(0, 4);
}

}  // namespace

namespace {

std::string Lower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// The catalogue ("ARMS") whose backup the folder is, when it is not the
// session's: by the manifest's name of its data file, or, in a folder
// without a manifest that lacks this catalogue's control file, by the
// control file it holds instead.
std::string OwnerOf(Session& s, const std::string& folder, const std::optional<Manifest>& manifest) {
  const platform::DosNames& names = s.files.dos_names();
  const std::string ours = BaseName(s.files.names.catalogue);
  if (manifest) {
    const std::string theirs = catalogue::DeriveFileNames(manifest->catalogue).catalogue;
    return Lower(theirs) == Lower(ours) ? std::string() : theirs;
  }
  if (catalogue::FileExists(names, catalogue::HostPath(names, InFolder(folder, s.files.names.control)))) return {};
  std::vector<std::string> listed;
  const std::string folder_host = catalogue::HostPath(names, folder);
  if (const int err = names.fs().ListFolder(folder_host, &listed); err != 0) {
    throw platform::ErrorFromErrno(err, false, folder_host);
  }
  std::sort(listed.begin(), listed.end());
  for (const std::string& name : listed) {
    platform::NodeKind kind = platform::NodeKind::kMissing;
    if (name.size() > 4 && Lower(name).ends_with(".mdr") && names.fs().KindOf(folder_host + "/" + name, &kind) == 0 &&
        kind == platform::NodeKind::kFile) {
      return name.substr(0, name.size() - 4);
    }
  }
  return {};
}

// Another catalogue's backup, listed with its own entry count and size.
void ExamineOthersBackup(Session& s, const std::optional<Manifest>& manifest, FoundBackup* found) {
  const platform::DosNames& names = s.files.dos_names();
  const std::string folder_host = catalogue::HostPath(names, found->folder);
  const std::string control = folder_host + "/" + found->owner + ".MDR";
  if (catalogue::FileExists(names, control)) {
    const std::vector<std::uint8_t> record = catalogue::ReadFileStart(names, control, catalogue::kControlRecordLength);
    if (record.size() == catalogue::kControlRecordLength) found->entries = catalogue::GetDouble(std::span(record).subspan(2, 8));
  }
  if (manifest) {
    for (const auto& [name, sum] : manifest->files) found->bytes += sum.length;
    return;
  }
  std::vector<std::string> listed;
  if (const int err = names.fs().ListFolder(folder_host, &listed); err != 0) {
    throw platform::ErrorFromErrno(err, false, folder_host);
  }
  for (const std::string& name : listed) {
    platform::NodeKind kind = platform::NodeKind::kMissing;
    if (names.fs().KindOf(folder_host + "/" + name, &kind) == 0 && kind == platform::NodeKind::kFile) {
      found->bytes += catalogue::FileSizeOf(names, folder_host + "/" + name);
    }
  }
}

}  // namespace

FoundBackup ExamineBackup(Session& s, const std::string& folder, BackupCheck check) {
  const platform::DosNames& names = s.files.dos_names();
  FoundBackup found{folder, FolderDate(folder), 0, 0, {}, {}, false};
  platform::NodeKind kind = platform::NodeKind::kMissing;
  const std::string folder_host = catalogue::HostPath(names, folder);
  if (const int err = names.fs().KindOf(folder_host, &kind); err != 0) {
    throw platform::ErrorFromErrno(err, false, folder_host);
  }
  if (kind != platform::NodeKind::kFolder) {
    // A link is never entered: what it points to is no backup this
    // program made.
    found.damage = kind == platform::NodeKind::kLink ? "A LINK, NOT A BACKUP FOLDER" : "NO SUCH BACKUP";
    return found;
  }
  const FolderManifest listed = ManifestOfFolder(names, folder_host);
  if (listed.present && !listed.manifest) {
    found.damage = std::string(kManifestName) + " DAMAGED";
    return found;
  }
  found.owner = OwnerOf(s, folder, listed.manifest);
  if (!found.owner.empty()) {
    ExamineOthersBackup(s, listed.manifest, &found);
    return found;
  }
  std::optional<std::uint64_t> data_records;
  std::optional<std::vector<std::uint8_t>> control, settings;
  std::vector<std::string> missing, taken;
  for (const CatalogueFile& f : FilesOf(s)) {
    const std::string host = catalogue::HostPath(names, InFolder(folder, f.name));
    if (!catalogue::FileExists(names, host)) {
      if (f.required && found.damage.empty()) found.damage = BaseName(f.name) + " MISSING";
      missing.push_back(f.name);
      continue;
    }
    taken.push_back(BaseName(f.name));
    const std::uint64_t size = catalogue::FileSizeOf(names, host);
    found.bytes += size;
    if (f.record_length != 0 && size % f.record_length != 0 && found.damage.empty()) {
      found.damage = BaseName(f.name) + " CUT SHORT";
    }
    // Of the files only the sizes count, and the first record of the
    // control and settings files.
    if (f.name == s.files.names.data) data_records = size / catalogue::kDataRecordLength;
    if (f.name == s.files.names.control) control = catalogue::ReadFileStart(names, host, catalogue::kControlRecordLength);
    if (f.name == catalogue::kSettingsFileName) {
      settings = catalogue::ReadFileStart(names, host, catalogue::kSettingsRecordLength);
    }
  }
  const std::string pictures_name = PhotoFolderName(BaseName(s.files.names.catalogue));
  const std::string pictures = folder_host + "/" + pictures_name;
  for (const PhotoFile& p : ListPhotoFolder(names, pictures).photos) {
    found.bytes += catalogue::FileSizeOf(names, pictures + "/" + p.name);
    taken.push_back(pictures_name + "/" + p.name);
  }
  // The manifest names what differs before any other check judges the
  // bytes that changed.
  if (listed.manifest) {
    const std::string differs =
        DifferenceFromManifest(names, folder_host, *listed.manifest, taken, check == BackupCheck::kDigests);
    if (!differs.empty()) found.damage = differs;
  }
  int level_code = 0;
  if (control && control->size() >= catalogue::kControlRecordLength) {
    level_code = catalogue::GetInteger(std::span(*control).subspan(0, 2));
    found.entries = catalogue::GetDouble(std::span(*control).subspan(2, 8));
  }
  // A catalogue with entries needs the record files its level keeps them
  // in: restoring without one would remove the catalogue's own, and the
  // entries' records with it.
  if (found.entries > 0 && found.damage.empty()) {
    const catalogue::FileNames& n = s.files.names;
    const auto lacks = [&](const std::string& name) {
      return std::find(missing.begin(), missing.end(), name) != missing.end();
    };
    if (lacks(n.data)) {
      found.damage = BaseName(n.data) + " MISSING";
    } else if (catalogue::UsesDetailFile(level_code) && lacks(n.detail)) {
      found.damage = BaseName(n.detail) + " MISSING";
    } else if (catalogue::UsesAcquisitionFile(level_code) && lacks(n.acquisition)) {
      found.damage = BaseName(n.acquisition) + " MISSING";
    }
  }
  if (!found.damage.empty()) return found;
  if (settings && settings->size() >= catalogue::kSettingsRecordLength &&
      SettingsDataName(*settings) != s.files.names.data) {
    found.damage = "A BACKUP OF " + SettingsDataName(*settings);
  } else if (data_records && found.entries > static_cast<double>(*data_records)) {
    found.damage = BaseName(s.files.names.data) + " SHORT OF ITS ENTRIES";
  }
  found.verified = found.damage.empty() && listed.manifest.has_value();
  return found;
}

std::string RefusalOf(const Session& s, const FoundBackup& backup) {
  if (!backup.damage.empty()) return backup.damage;
  if (backup.owner.empty()) return {};
  return "A BACKUP OF " + backup.owner + ", NOT OF " + BaseName(s.files.names.catalogue);
}

std::vector<FoundBackup> FindBackups(Session& s, const std::string& drive) {
  std::vector<std::string> folders = BackupsOn(s.files.dos_names(), drive);
  // BackupsOn lists the oldest first.
  std::reverse(folders.begin(), folders.end());
  std::vector<FoundBackup> found;
  for (const std::string& f : folders) found.push_back(ExamineBackup(s, drive + f));
  return found;
}

namespace {

using catalogue::kRestoreJournal;
using catalogue::kStagedSuffix;
using catalogue::RestoreJournal;
using catalogue::StagedPath;

// Needs the data file open and the loaded entry count and chain tail current, so it runs after the
// reload.
bool IndexesDisagree(Session& s) {
  const CheckedCatalogue c{&s.files.data(), s.files.names.data, s.loaded.entry_count,
                           s.loaded.chain_tail, CurrentIndexNames(s)};
  CheckOptions counts_only;
  counts_only.keep_per_group = 0;
  return CheckCatalogue(s.files.dos_names(), c, counts_only).Count(ProblemKind::kIndex) > 0;
}

// The journal's lines for the pictures: each of the backup's put in place
// (a copy staged beside it, as the files' are), each of the catalogue's that
// the backup lacks removed, whatever the letter case of their names.
void StagePictures(Session& s, const std::string& folder, RestoreJournal* journal,
                   const std::function<void(const std::string& from, const std::string& dos_name)>& stage) {
  const platform::DosNames& names = s.files.dos_names();
  const std::string pictures = PhotoFolderName(s.files.names.catalogue);
  const PhotoFolder restored = ListPhotoFolder(names, catalogue::HostPath(names, InFolder(folder, pictures)));
  const std::string host = catalogue::HostPath(names, pictures);
  const PhotoFolder current = ListPhotoFolder(names, host);
  if (!restored.photos.empty() && !current.exists) {
    if (const int err = names.fs().MakeFolder(host); err != 0) throw platform::ErrorFromErrno(err, true);
    catalogue::SyncFoldersOf(names, {host});
  }
  std::vector<std::string> kept;
  for (const PhotoFile& p : restored.photos) {
    stage(catalogue::HostPath(names, InFolder(folder, pictures)) + "/" + p.name, pictures + "\\" + p.name);
    kept.push_back(Lower(p.name));
  }
  for (const PhotoFile& p : current.photos) {
    if (std::find(kept.begin(), kept.end(), Lower(p.name)) == kept.end()) {
      journal->remove.push_back(pictures + "\\" + p.name);
    }
  }
}

// A file of the backup whose copy has another digest than its manifest
// gives.
struct BackupChanged {
  std::string name;
};

bool AnyIndexFile(const Session& s) {
  const std::optional<catalogue::IndexNames> index = CurrentIndexNames(s);
  if (!index) return false;
  return std::any_of(index->begin(), index->end(), [&](const std::string& n) {
    return catalogue::FileExists(s.files.dos_names(), catalogue::HostPath(s.files.dos_names(), catalogue::IndexFileName(n)));
  });
}

// Whether the catalogue has anything its backup would keep: a file of its
// own other than an empty control file. A lost catalogue, or a folder with
// none, has nothing to save before the restore.
bool HasFilesToSave(const Session& s) {
  const platform::DosNames& names = s.files.dos_names();
  const std::vector<CatalogueFile> files = FilesOf(s);
  return std::any_of(files.begin(), files.end(), [&](const CatalogueFile& f) {
    const std::string host = catalogue::HostPath(names, f.name);
    if (!f.belongs_to_catalogue) return false;
    return f.name == s.files.names.control ? catalogue::FileSizeOf(names, host) > 0 : catalogue::FileExists(names, host);
  });
}

}  // namespace

bool CompleteRestore(Session& s) {
  const catalogue::ChangesInCopyOnly confined(s.snapshot);
  const platform::DosNames& names = s.files.dos_names();
  if (catalogue::FinishRestore(names, s.files.names.data, &s.loaded.journal_notices) ==
      catalogue::JournalFound::kFinished) {
    return true;
  }
  // Copies left by a restore stopped before its journal was written.
  for (const CatalogueFile& f : FilesOf(s)) catalogue::RemoveQuietly(names, StagedPath(names, f.name));
  const std::string pictures = catalogue::HostPath(names, PhotoFolderName(s.files.names.catalogue));
  for (const std::string& other : ListPhotoFolder(names, pictures).others) {
    if (other.ends_with(kStagedSuffix)) catalogue::RemoveQuietly(names, pictures + "/" + other);
  }
  catalogue::RemoveQuietly(names, catalogue::HostPath(names, kRestoreJournal) + std::string(kStagedSuffix));
  return false;
}

RestoreResult RestoreBackup(Session& s, const std::string& folder) {
  RestoreResult result;
  // The lengths are checked here, the digests of the copies as they are
  // made.
  const FoundBackup examined = ExamineBackup(s, folder, BackupCheck::kLengths);
  result.refused = RefusalOf(s, examined);
  if (!result.refused.empty()) return result;
  result.verified = examined.verified;
  s.files.CloseAll();
  const platform::DosNames& names = s.files.dos_names();
  const std::optional<Manifest> manifest = ManifestOfFolder(names, catalogue::HostPath(names, folder)).manifest;

  RestoreJournal journal;
  const auto stage = [&](const std::string& from, const std::string& dos_name) {
    const std::string staged = StagedPath(names, dos_name);
    journal.put.push_back(dos_name);
    platform::Sha256 digest;
    catalogue::CopyFileChecked(names, from, staged, platform::Links::kRefused, catalogue::HostPath(names, dos_name),
                               [&](std::span<const std::uint8_t> block) { digest.Add(block); });
    std::string listed_name = BaseName(dos_name);
    std::replace(listed_name.begin(), listed_name.end(), '\\', '/');
    if (manifest) {
      const auto sum = manifest->files.find(listed_name);
      if (sum == manifest->files.end() || sum->second.sha256 != digest.Hex()) throw BackupChanged{listed_name};
    }
  };
  try {
    for (const CatalogueFile& f : FilesOf(s)) {
      const std::string from = catalogue::HostPath(names, InFolder(folder, f.name));
      if (!catalogue::FileExists(names, from)) {
        if (f.belongs_to_catalogue && catalogue::FileExists(names, catalogue::HostPath(names, f.name))) {
          journal.remove.push_back(f.name);
        }
        continue;
      }
      stage(from, f.name);
    }
    StagePictures(s, folder, &journal, stage);
    // The copies' names are on the disk before the journal that moves them:
    // a journal whose copy was lost would leave that file unrestored.
    std::vector<std::string> staged;
    for (const std::string& n : journal.put) staged.push_back(StagedPath(names, n));
    catalogue::SyncFoldersOf(names, staged);
    if (HasFilesToSave(s)) result.saved_to = BackUpCatalogue(s, "", folder).folder;
    const std::vector<std::uint8_t> text = catalogue::RestoreJournalBytes(journal, s.files.names.data);
    const std::string journal_host = catalogue::HostPath(names, kRestoreJournal);
    const std::string unfinished = journal_host + std::string(kStagedSuffix);
    catalogue::WriteNewFile(names, unfinished, text);
    catalogue::ReplaceFile(names, unfinished, journal_host);
  } catch (...) {
    for (const std::string& n : journal.put) catalogue::RemoveQuietly(names, StagedPath(names, n));
    catalogue::RemoveQuietly(names, catalogue::HostPath(names, kRestoreJournal) + std::string(kStagedSuffix));
    try {
      throw;
    } catch (const BackupChanged& changed) {
      result.refused = changed.name + " CHANGED";
      return result;
    }
  }
  catalogue::CarryOut(names, journal);
  for (const std::string& n : journal.put) result.files.push_back(BaseName(n));
  for (const std::string& n : journal.remove) result.removed.push_back(BaseName(n));

  LoadCatalogue(s);
  OpenDataRecords(s);
  if ((s.loaded.index_switch || AnyIndexFile(s)) && IndexesDisagree(s)) {
    result.indexes_rebuilt = RebuildIndexes(s, nullptr).result == catalogue::RebuildOutcome::kDone;
  }
  s.files.CloseAll();
  return result;
}

}  // namespace utility
