/*
 * Packs each save into one journal record and, after a stop, puts the recorded saves back into the
 * catalogue's files. Commit appends and syncs a record before the caller writes in place; Empty
 * and Close clear the journal once those writes are settled. At the next start RecoverSaveJournal
 * loads the file, ReadSaveJournal turns it into a SavePlan or refuses it whole, WritePlan carries
 * the plan out, and only then is the journal retired. The plan's writes point into the loaded
 * bytes, so that buffer must live until WritePlan returns.
 */
#include "catalogue/files/save_journal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/host_files.h"
#include "catalogue/files/index_names.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

constexpr std::uint16_t kSaveRecord = 1;
constexpr std::size_t kIndexPage = 512;
constexpr std::uint32_t kLargestPage = 65535;
constexpr std::uint32_t kLastControlRecord = 15;
constexpr std::size_t kLongestDataFileName = 14;
// The journal grows ahead in steps of this many zero bytes, so that most
// saves write inside the file and their sync changes no length.
constexpr std::uint64_t kGrowth = 64 * 1024;
// A save writes a few records and at most a few dozen index pages.
constexpr std::uint32_t kLargestRecord = 256 * 1024;
constexpr platform::JournalLimits kLimits{4 * 1024 * 1024, kLargestRecord};

struct FileRule {
  std::size_t length;  // of a record or a page
  bool index;
};

// Indexed by the value of SavedFile, so the rows must stay in the order of that enum, with the
// three indexes last.
constexpr std::array<FileRule, kSavedFileCount> kFiles = {{
    {kDataRecordLength, false},
    {kDetailRecordLength, false},
    {kAcquisitionRecordLength, false},
    {kControlRecordLength, false},
    {kIndexPage, true},
    {kIndexPage, true},
    {kIndexPage, true},
}};


// Starts from a fresh plan, so saves already collected before the bad record are dropped and none
// of them can be written.
SavePlan Damaged(std::string problem) {
  SavePlan p;
  p.verdict = SavePlan::Verdict::kDamaged;
  p.problem = std::move(problem);
  return p;
}

// The largest record number a save may write after `saves` saves before
// it, over a catalogue of `entries`.
std::uint64_t LargestRecord(const CatalogueSize& size, std::size_t saves) {
  return std::min<std::uint64_t>(size.entries + saves, static_cast<std::uint64_t>(kLargestEntryNo));
}

// The record count of a file, 0 when it is not there.
std::uint64_t RecordsIn(const platform::DosNames& names, const std::string& dos_name, std::size_t length) {
  platform::FileSystem& fs = names.fs();
  const std::string host = HostPath(names, dos_name);
  platform::FileId id = 0;
  if (fs.Open(host, platform::OpenHow::kExisting, false, &id, platform::Links::kFollowed) != 0) return 0;
  std::uint64_t bytes = 0;
  const int err = fs.Size(id, &bytes);
  fs.Close(id);
  // Rounds up, so a last record written in part still counts: with records of 100 bytes, a file of
  // 250 gives (250 + 99) / 100 = 3.
  return err == 0 ? (bytes + length - 1) / length : 0;
}

// The stored entry count of a control file, 0 when unreadable.
std::uint64_t StoredEntryCount(const platform::DosNames& names, const std::string& control) {
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  if (fs.Open(HostPath(names, control), platform::OpenHow::kExisting, false, &id, platform::Links::kFollowed) != 0) {
    return 0;
  }
  std::array<std::uint8_t, kControlRecordLength> record{};
  std::size_t got = 0;
  const int err = fs.Read(id, 0, record.data(), record.size(), &got);
  fs.Close(id);
  if (err != 0) return 0;
  const double count = GetDouble(std::span(record).subspan(2, 8));
  // The range is tested before the cast, because converting a double that does not fit the integer
  // is undefined; a NaN fails the comparison and gives 0.
  return count >= 0 && count < kLargestEntryNo ? static_cast<std::uint64_t>(count) : 0;
}

CatalogueSize SizeOf(const platform::DosNames& names, std::string_view data_file_name) {
  const FileNames f = DeriveFileNames(data_file_name);
  CatalogueSize s;
  // After a stop part-way some files may have grown while others, or the stored count, have not.
  // Taking the largest keeps a sound journal from being refused because one of them lags behind.
  s.entries = std::max({StoredEntryCount(names, f.control), RecordsIn(names, f.data, kDataRecordLength),
                        RecordsIn(names, f.detail, kDetailRecordLength),
                        RecordsIn(names, f.acquisition, kAcquisitionRecordLength)});
  return s;
}

}  // namespace

std::string SaveJournalName(std::string_view data_file_name) {
  std::string lock = LockFileName(data_file_name);
  // Cuts by length alone, so this relies on the lock's name ending in kLockExtension.
  lock.resize(lock.size() - kLockExtension.size());
  return lock + ".SAV";
}

void SaveJournal::Commit(const platform::DosNames& names, std::string_view data_file_name,
                         std::span<const SavedWrite> writes) {
  platform::PayloadWriter& w = record_;
  w.Clear();
  // The order and widths of these fields must match what ReadSaveJournal takes back, which also
  // refuses a reserved byte other than 0.
  w.PutText(data_file_name);
  for (const SavedWrite& x : writes) {
    w.Put8(static_cast<std::uint8_t>(x.file));
    w.Put8(0);
    w.Put32(x.number);
    w.Put16(x.within);
    w.Put16(static_cast<std::uint16_t>(x.bytes.size()));
    w.PutBytes(x.bytes);
  }
  // Recovery reads with the same limit, so a larger record would be refused there after the save
  // had been reported as kept. Testing it here, before the file is made or touched, leaves the
  // journal as it was.
  if (w.bytes().size() + platform::kJournalRecordHeadBytes > kLargestRecord) {
    throw platform::DosError(platform::kErrIllegalCall);
  }
  if (!file_.is_open()) {
    const std::string host = HostPath(names, SaveJournalName(data_file_name));
    if (int err = file_.Create(names.fs(), host, platform::JournalKind::kSave, kGrowth); err != 0) {
      throw platform::ErrorFromErrno(err, true, host);
    }
  }
  if (int err = file_.Append(kSaveRecord, w.bytes()); err != 0) {
    throw platform::ErrorFromErrno(err, false, file_.path());
  }
  // The caller may write in place only after this sync succeeds; until then a power cut could
  // leave files half changed with no record to finish them from.
  if (int err = file_.Sync(); err != 0) {
    // Not known to be on the disk: the next save takes its place, so
    // that no save computed without this one ever follows it.
    file_.Unwrite();
    throw platform::ErrorFromErrno(err, false, file_.path());
  }
}

void SaveJournal::Empty() {
  if (!holds_saves()) return;
  int err = file_.Empty();
  if (err == 0) err = file_.Sync();
  if (err != 0) throw platform::ErrorFromErrno(err, false, file_.path());
}

void SaveJournal::Close() noexcept {
  if (!file_.is_open()) return;
  // Writes that failed in place exist whole only in the journal, so it must then outlive this
  // object for recovery to use.
  bool emptied = !unwritten_;
  if (emptied) {
    try {
      Empty();
    } catch (const platform::DosError&) {
      emptied = false;
    }
  }
  file_.Close(emptied);
  unwritten_ = false;
}

SavePlan ReadSaveJournal(std::span<const std::uint8_t> bytes, std::string_view data_file_name,
                         const CatalogueSizeOf& size_of) {
  // Nothing is written while reading: the first broken rule refuses the whole journal, earlier
  // saves included.
  const platform::JournalContents c = ReadJournal(bytes, platform::JournalKind::kSave, kLimits);
  if (c.state == platform::JournalState::kDamaged) return Damaged(c.problem);
  if (c.state == platform::JournalState::kForeign) {
    // A journal file of no bytes holds no save, so it gives an empty plan and is simply retired;
    // other bytes that are not a journal count as damage.
    return bytes.empty() ? SavePlan{} : Damaged("not a journal");
  }
  SavePlan plan;
  std::map<std::string, CatalogueSize, std::less<>> sizes;
  for (std::size_t k = 0; k < c.records.size(); ++k) {
    const platform::JournalRecord& r = c.records[k];
    if (r.type != kSaveRecord) return Damaged("a record not of a save");
    platform::PayloadReader in(r.payload);
    SavePlan::Save& save = plan.saves.emplace_back();
    if (!in.TakeText(kLongestDataFileName, &save.data_file_name)) return Damaged("a save without its catalogue");
    const std::string& name = save.data_file_name;
    // The journal is shared through the lock, so a save of GUNSX.DAT may turn up when GUNS.DAT is
    // opened. The name decides which files get written, hence the check before it is used for
    // anything.
    if (name != data_file_name && (!IsPlausibleDataFileName(name) || !SharesLock(name, data_file_name))) {
      return Damaged("a save of another catalogue");
    }
    auto size = sizes.find(name);
    // The size is taken once per catalogue, before any write of the plan; growth from earlier
    // saves is allowed for through k + 1 below.
    if (size == sizes.end()) size = sizes.emplace(name, size_of(name)).first;
    while (!in.AtEnd()) {
      std::uint8_t file = 0, reserved = 0;
      std::uint32_t number = 0;
      std::uint16_t within = 0, length = 0;
      std::span<const std::uint8_t> b;
      if (!in.Take8(&file) || !in.Take8(&reserved) || !in.Take32(&number) || !in.Take16(&within) ||
          !in.Take16(&length) || !in.TakeBytes(length, &b)) {
        return Damaged("a write cut short");
      }
      if (file >= kSavedFileCount || reserved != 0) return Damaged("a write to no file of the catalogue");
      const FileRule& rule = kFiles[file];
      // For a page of 512 bytes, 12 bytes at offset 500 end at 512 and pass, while 13 would run
      // into the next page.
      if (length == 0 || std::size_t{within} + length > rule.length) return Damaged("a write outside its record");
      // Over 10 entries the first save (k = 0) may reach record 11 and the second record 12, room
      // for one new entry each. Record numbers start at 1, which WritePlan needs, as it subtracts
      // 1 to find the offset.
      const bool fits = rule.index ? number <= kLargestPage
                        : static_cast<SavedFile>(file) == SavedFile::kControl
                            ? number >= 1 && number <= kLastControlRecord
                            : number >= 1 && number <= LargestRecord(size->second, k + 1);
      if (!fits) return Damaged(rule.index ? "a page past 65,535" : "a record past the catalogue's end");
      save.writes.push_back({static_cast<SavedFile>(file), number, within, b});
    }
  }
  const bool writes = std::any_of(plan.saves.begin(), plan.saves.end(),
                                  [](const SavePlan::Save& s) { return !s.writes.empty(); });
  plan.verdict = writes ? SavePlan::Verdict::kWrite : SavePlan::Verdict::kNothing;
  return plan;
}

namespace {

// Makes every write of the plan into the files that are there, in order,
// and forces each file written to the disk. 0 or an errno value, with the
// host path of the file it concerns in *failed.
int WritePlan(const platform::DosNames& names, const SavePlan& plan, std::string* failed) {
  platform::FileSystem& fs = names.fs();
  // One handle per host path, so saves of two catalogues that share an index go through the same
  // one, and each file is synced once at the end.
  std::map<std::string, platform::FileId> open;  // by host path; 0: not there
  std::vector<std::string> made;
  int err = 0;
  for (const SavePlan::Save& save : plan.saves) {
    for (const SavedWrite& w : save.writes) {
      const std::string name = JournaledFileName(save.data_file_name, static_cast<int>(w.file));
      if (name.empty()) continue;  // an index of a catalogue that has none
      const std::string host = HostPath(names, name);
      auto at = open.find(host);
      if (at == open.end()) {
        platform::FileId id = 0;
        // A record file is made when it is missing, as opening the
        // catalogue makes it; a missing index stays missing.
        const bool index = kFiles[static_cast<std::size_t>(w.file)].index;
        // The catalogue's own files may be links (onto another disk, say).
        int open_err = fs.Open(host, platform::OpenHow::kExisting, true, &id, platform::Links::kFollowed);
        if (open_err == ENOENT && !index) {
          open_err = fs.Open(host, platform::OpenHow::kCreateNew, true, &id);
          if (open_err == 0) made.push_back(host);
        }
        // ENOENT is no failure here: a missing index, or a record file whose folder is missing, is
        // entered as 0 and its writes are skipped.
        if (open_err != 0 && open_err != ENOENT) {
          err = open_err;
          *failed = host;
          break;
        }
        at = open.emplace(host, open_err == 0 ? id : 0).first;
      }
      if (at->second == 0) continue;
      const FileRule& rule = kFiles[static_cast<std::size_t>(w.file)];
      // Pages count from 0 and records from 1: page 3 at offset 10 lies at 3 * 512 + 10 = 1546,
      // while record 1 starts at byte 0.
      const std::uint64_t offset =
          (rule.index ? std::uint64_t{w.number} : std::uint64_t{w.number} - 1) * rule.length + w.within;
      if ((err = fs.Write(at->second, offset, w.bytes.data(), w.bytes.size())) != 0) {
        *failed = host;
        break;
      }
    }
    if (err != 0) break;
  }
  // Runs after a failure too, so that no handle stays open; syncing stops at the first error,
  // which is the one returned.
  for (const auto& [host, id] : open) {
    if (id == 0) continue;
    if (err == 0 && (err = fs.Sync(id)) != 0) *failed = host;
    fs.Close(id);
  }
  // The names of the files made, before the journal that made them goes.
  for (const std::string& host : made) {
    if (err == 0 && (err = fs.SyncFolder(platform::FolderOf(host))) != 0) *failed = host;
  }
  return err;
}

}  // namespace

void RecoverSaveJournal(const platform::DosNames& names, std::string_view data_file_name,
                        JournalNotices* notices) {
  platform::FileSystem& fs = names.fs();
  const std::string journal_name = SaveJournalName(data_file_name);
  const std::string journal = HostPath(names, journal_name);
  if (!FileExists(names, journal)) return;
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
  if (int err = platform::ReadJournalFile(fs, journal, kLimits.max_file_bytes, &bytes, &too_long); err != 0) {
    throw platform::ErrorFromErrno(err, false, journal);
  }
  const SavePlan plan = too_long ? Damaged("longer than a journal can be")
                                 : ReadSaveJournal(bytes, data_file_name, [&](std::string_view name) {
                                     return SizeOf(names, name);
                                   });
  // A refused journal does not stop the catalogue from opening: it is moved out of the way and the
  // caller learns of it through the notice.
  if (plan.verdict == SavePlan::Verdict::kDamaged) {
    std::string aside;
    if (int err = platform::SetAsideJournal(fs, journal, &aside); err != 0) {
      throw platform::ErrorFromErrno(err, false, journal);
    }
    notices->push_back(NoticeOf(journal_name, aside, plan.problem));
    return;
  }
  if (plan.verdict == SavePlan::Verdict::kWrite) {
    std::string failed;
    // Throwing here skips the retiring below, so the journal stays and the next start repeats the
    // whole plan.
    if (int err = WritePlan(names, plan, &failed); err != 0) throw platform::ErrorFromErrno(err, false, failed);
  }
  // Reached when the plan's writes are synced or there were none. Retiring any earlier could lose
  // a save that had not yet reached the disk.
  if (int err = platform::RetireJournal(fs, journal); err != 0) throw platform::ErrorFromErrno(err, false, journal);
}

}  // namespace catalogue
