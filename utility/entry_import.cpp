#include "utility/entry_import.h"

#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/upkeep/file_undo.h"
#include "catalogue/files/host_files.h"
#include "catalogue/upkeep/import_journal.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "utility/index_switch.h"

namespace utility {
namespace {

// The numbers the entry form would give the new entries one after another:
// from the entry count on, passing over records in use; none past the
// largest entry number. Each run over them from the start gives the same
// numbers, so that they need not be held.
class EntryNumbers {
 public:
  EntryNumbers(catalogue::CatalogueFiles& files, double entry_count)
      : files_(files),
        records_(files.data().RecordCount()),
        next_(static_cast<std::uint64_t>(entry_count) + 1) {}

  std::optional<std::uint32_t> Next() {
    for (;;) {
      if (next_ > static_cast<std::uint64_t>(catalogue::kLargestEntryNo)) return std::nullopt;
      const auto candidate = static_cast<std::uint32_t>(next_++);
      if (candidate > records_ ||
          !catalogue::IsOccupiedStatus(catalogue::ReadEntryStatus(files_, static_cast<float>(candidate)))) {
        return candidate;
      }
    }
  }

 private:
  catalogue::CatalogueFiles& files_;
  std::uint32_t records_;  // the data file's before the import
  std::uint64_t next_;
};

// The three indexes made anew from the data file as it is now; false when
// they would hold too many keys (nothing is then changed).
bool RebuildIndexes(catalogue::CatalogueFiles& files) {
  const catalogue::RebuildOutcome outcome = catalogue::RebuildIndexFiles(files, nullptr);
  files.CloseAll();
  return outcome.result != catalogue::RebuildOutcome::kTooManyKeys;
}

class ImportWriter {
 public:
  ImportWriter(catalogue::CatalogueFiles& files, const ImportTarget& target, const ImportPlan& plan)
      : files_(files),
        target_(target),
        plan_(plan),
        names_(files.dos_names()),
        data_undo_(names_, files.names.data),
        detail_undo_(names_, files.names.detail),
        acquisition_undo_(names_, files.names.acquisition),
        control_undo_(names_, files.names.control) {}

  ImportResult Write(const WriteProgress& progress) {
    ImportResult result;
    files_.OpenDataFile();
    if (!EnoughNumbers()) {
      files_.CloseAll();
      result.outcome = ImportResult::kTooManyEntries;
      return result;
    }
    try {
      // Files that are missing are made only once the journal is there, so
      // that nothing changes before it.
      OpenEntryFiles(true);
      KeepOldRecords();
      catalogue::WriteImportJournal(names_, files_.names,
                         {&data_undo_, &detail_undo_, &acquisition_undo_, &control_undo_});
      // The journal's name is on the disk before the first change.
      catalogue::SyncFoldersOf(names_, {catalogue::HostPath(names_, catalogue::ImportJournalName(files_.names))});
      OpenEntryFiles(false);
      const Replay written = WriteEntries(progress, &result);
      if (written != Replay::kDone) {
        PutBack(false);
        result = ImportResult{};
        result.outcome = written == Replay::kStopped ? ImportResult::kCancelled : ImportResult::kFileChanged;
        return result;
      }
      WriteControl(static_cast<std::uint32_t>(result.last));
      MakeDurable();
      files_.CloseAll();
      if (target_.indexes) {
        installing_ = true;
        if (!RebuildIndexes(files_)) {
          installing_ = false;
          PutBack(false);
          result = ImportResult{};
          result.outcome = ImportResult::kTooManyKeys;
          return result;
        }
      }
      catalogue::RemoveImportJournal(names_, files_.names);
    } catch (...) {
      PutBack(installing_);
      throw;
    }
    result.indexes_rebuilt = target_.indexes.has_value();
    return result;
  }

 private:
  // Whether the catalogue has a number for every planned entry.
  bool EnoughNumbers() {
    EntryNumbers numbers(files_, target_.entry_count);
    for (std::size_t i = 0; i < plan_.entries; ++i) {
      if (!numbers.Next()) return false;
    }
    return plan_.entries > 0;
  }

  // The detail and purchase files the import writes; only those already on
  // the disk with existing_only.
  void OpenEntryFiles(bool existing_only) {
    const auto open = [&](bool wanted, const catalogue::FileUndo& undo, platform::RecordFile& file,
                          const std::string& name, std::size_t length) {
      if (wanted && !file.is_open() && (undo.existed() || !existing_only)) {
        file.Open(names_, name, length);
      }
    };
    open(catalogue::UsesDetailFile(target_.level_code) || plan_.has_detail_fields, detail_undo_,
         detail_file_, files_.names.detail, catalogue::kDetailRecordLength);
    open(catalogue::UsesAcquisitionFile(target_.level_code) || plan_.has_acquisition_fields,
         acquisition_undo_, acquisition_file_, files_.names.acquisition,
         catalogue::kAcquisitionRecordLength);
  }

  // The old bytes of every record the import writes, for the journal.
  void KeepOldRecords() {
    data_undo_.Keep(files_.data(), catalogue::RecordNumberOf(target_.chain_tail));
    EntryNumbers numbers(files_, target_.entry_count);
    for (std::size_t i = 0; i < plan_.entries; ++i) {
      const std::uint32_t n = *numbers.Next();
      data_undo_.Keep(files_.data(), n);
      if (detail_file_.is_open()) detail_undo_.Keep(detail_file_, n);
      if (acquisition_file_.is_open()) acquisition_undo_.Keep(acquisition_file_, n);
    }
    files_.UseControl();
    control_undo_.Keep(files_.third(), 1);
    control_undo_.Keep(files_.third(), 5);
  }

  // The entries as the file gives them again, each written as it comes.
  Replay WriteEntries(const WriteProgress& progress, ImportResult* result) {
    EntryNumbers numbers(files_, target_.entry_count);
    std::uint32_t n = *numbers.Next();
    // The chain: the last entry made links on to the first new one, as
    // saving that entry would make it, and each new entry on to the one
    // saved after it.
    catalogue::LinkOnTo(files_.data(), target_.chain_tail, static_cast<float>(n));
    result->first = static_cast<float>(n);
    float previous = target_.chain_tail;
    std::uint32_t written = 0;
    return ReplayPlannedEntries(plan_, [&](const catalogue::CatalogueEntry& entry) {
      catalogue::EntryRecords records =
          catalogue::RecordsOfEntry(entry, detail_file_.is_open(), acquisition_file_.is_open());
      std::optional<float> following;
      std::uint32_t after = 0;
      if (written + 1 < plan_.entries) {
        after = *numbers.Next();
        following = static_cast<float>(after);
      }
      const catalogue::ChainLinks links = catalogue::ChainLinksOf(previous, static_cast<float>(n), following);
      records.entry.prev_link = links.prev_link;
      records.entry.next_link = links.next_link;
      catalogue::WriteEntryRecords(files_.data(), &detail_file_, &acquisition_file_, static_cast<float>(n),
                                   records);
      previous = static_cast<float>(n);
      result->last = previous;
      result->added = ++written;
      n = after;
      return !(progress && written % kImportProgressStep == 0 && !progress(written));
    });
  }

  // The entry and control files on the disk, with the names of those the
  // import made, before the indexes are built from them and before the
  // journal that could put them back goes.
  void MakeDurable() {
    files_.FlushWritten();
    detail_file_.Sync();
    acquisition_file_.Sync();
    std::vector<std::string> made;
    for (const auto& [undo, name] : {std::pair{&data_undo_, &files_.names.data},
                                     {&detail_undo_, &files_.names.detail},
                                     {&acquisition_undo_, &files_.names.acquisition},
                                     {&control_undo_, &files_.names.control}}) {
      if (!undo->existed()) made.push_back(catalogue::HostPath(names_, *name));
    }
    catalogue::SyncFoldersOf(names_, made);
  }

  void WriteControl(std::uint32_t last) {
    catalogue::WriteChainTail(files_, static_cast<float>(last));
    catalogue::WriteEntryCount(files_, last);
  }

  // Every file as it was; the indexes made again from the old entries when
  // installing the new ones may have replaced some of them. The journal
  // goes only when everything is back, else the next load tries again.
  void PutBack(bool indexes_touched) noexcept {
    files_.CloseAll();
    detail_file_.Close();
    acquisition_file_.Close();
    bool restored = data_undo_.Restore();
    restored = detail_undo_.Restore() && restored;
    restored = acquisition_undo_.Restore() && restored;
    restored = control_undo_.Restore() && restored;
    try {
      if (restored && indexes_touched && target_.indexes) RebuildIndexes(files_);
      if (restored) catalogue::RemoveImportJournal(names_, files_.names);
    } catch (...) {
      files_.CloseAll();  // the journal stays, and the next load puts back what is left
    }
  }

  catalogue::CatalogueFiles& files_;
  const ImportTarget& target_;
  const ImportPlan& plan_;
  const platform::DosNames& names_;
  catalogue::FileUndo data_undo_, detail_undo_, acquisition_undo_, control_undo_;
  platform::RecordFile detail_file_, acquisition_file_;
  bool installing_ = false;
};

}  // namespace

ImportResult AddImportedEntries(catalogue::CatalogueFiles& files, const ImportTarget& target,
                                const ImportPlan& plan, const WriteProgress& progress) {
  return ImportWriter(files, target, plan).Write(progress);
}

ImportPlan PlanImportFile(Session& s, const std::string& host_path, const ImportOptions& options,
                          const ImportProgress& progress) {
  ImportSource source;
  source.names = &s.files.dos_names();
  source.host = host_path;
  return PlanImport(std::move(source), s.loaded.labels, options, progress);
}

ImportResult AddPlannedEntries(Session& s, const ImportPlan& plan, const WriteProgress& progress) {
  // Index files of this catalogue are kept in step even while the switch is
  // off, so that turning it on never brings in indexes without these keys.
  const bool indexes = s.loaded.index_switch || CheckIndexFilesState(s) == catalogue::IndexFilesState::kReady;
  const ImportTarget target{s.loaded.level_code, s.loaded.entry_count, s.loaded.chain_tail,
                            indexes ? CurrentIndexNames(s) : std::nullopt};
  return AddImportedEntries(s.files, target, plan, progress);
}

std::string DescribeResult(const ImportResult& result) {
  switch (result.outcome) {
    case ImportResult::kCancelled: return "IMPORT CANCELLED.  The catalog is as it was.";
    case ImportResult::kFileChanged:
      return "THE FILE CHANGED SINCE IT WAS CHECKED.  The catalog is as it was.";
    case ImportResult::kTooManyEntries: return "TOO MANY ENTRIES FOR ONE CATALOG.  Nothing was written.";
    case ImportResult::kTooManyKeys:
      return "TOO MANY ENTRIES FOR ONE INDEX FILE.  The catalog is as it was.";
    case ImportResult::kDone: break;
  }
  const std::string added = "ENTRIES ADDED:" + console::PlainNumber(result.added);
  const std::string last = std::to_string(static_cast<std::uint32_t>(result.last));
  if (result.added == 1) return added + "(number " + last + ")";
  return added + "(numbers" + console::PlainNumber(result.first) + "to " + last + ")";
}

}  // namespace utility
