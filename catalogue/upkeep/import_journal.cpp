/*
 * Turns what an import must be able to undo into a journal's bytes, reads such bytes back and puts
 * the files back from them. The four files go by number, and that number indexes the names, the
 * record lengths and the undos alike. PutBackUnfinishedImport drives the reading: it limits the
 * journal by the files' present lengths, has ReadImportJournal pick the layout and check the four
 * undos, and only then restores, rebuilds the indexes and removes the journal. A refused journal
 * is set aside with the four files left as they are.
 */
#include "catalogue/upkeep/import_journal.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "catalogue/files/host_files.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "platform/journal_file.h"

namespace catalogue {
namespace {

// The records of the journal (kind 2 of the common layout).
constexpr std::uint16_t kFileRecord = 1;
constexpr std::uint16_t kOldBytesRecord = 2;
constexpr std::uint16_t kEndRecord = 3;
constexpr std::size_t kFiles = 4;
// Indexed by file number, in the order UndoneFiles gives. ReadImportJournal tests each undo
// against the length at its own index, so another order here would judge one file's old records by
// another's length.
constexpr std::array<std::size_t, kFiles> kRecordLengths = {kDataRecordLength, kDetailRecordLength,
                                                           kAcquisitionRecordLength, kControlRecordLength};
// The detail record is the longest of the four, and an old bytes record puts nine bytes before it
// (file and offset); the 64 leaves room for them.
constexpr std::uint32_t kLargestRecord = 64 + kDetailRecordLength;

// The layout before the common one.
constexpr std::string_view kOldMagic = "ARMOTHEK IMPORT JOURNAL 1\n";

std::array<const std::string*, kFiles> UndoneFiles(const FileNames& files) {
  return {&files.data, &files.detail, &files.acquisition, &files.control};
}

// A journal of the old layout: the magic, then the four undos.
std::optional<std::vector<FileUndo>> ReadOldLayout(const platform::DosNames& names, const FileNames& files,
                                                   std::span<const std::uint8_t> bytes, std::string* problem) {
  if (bytes.size() < kOldMagic.size() || !std::equal(kOldMagic.begin(), kOldMagic.end(), bytes.begin())) {
    *problem = "not a journal";
    return std::nullopt;
  }
  std::span<const std::uint8_t> rest = bytes.subspan(kOldMagic.size());
  std::vector<FileUndo> undos;
  for (const std::string* file : UndoneFiles(files)) {
    // The call moves `rest` past the undo it read, so the files must be taken in the order they
    // were written.
    std::optional<FileUndo> undo = FileUndo::ReadOldLayout(names, *file, &rest);
    if (!undo) {
      *problem = "cut short";
      return std::nullopt;
    }
    undos.push_back(std::move(*undo));
  }
  return undos;
}

std::optional<std::vector<FileUndo>> ReadCommonLayout(const platform::DosNames& names, const FileNames& files,
                                                      const platform::JournalContents& c, std::string* problem) {
  struct Read {
    bool seen = false, existed = false;
    std::uint64_t old_size = 0;
    std::vector<FileUndo::Saved> saved;
  };
  std::array<Read, kFiles> read;
  bool ended = false;
  for (const platform::JournalRecord& r : c.records) {
    platform::PayloadReader in(r.payload);
    std::uint8_t file = 0;
    // An end record carries a file byte too, and nothing may follow it. An end whose byte is not 0
    // passes here and is refused below.
    if (ended || !in.Take8(&file) || (r.type != kEndRecord && file >= kFiles)) {
      *problem = "a record out of place";
      return std::nullopt;
    }
    // An end record's byte may still be kFiles or more here, so the index is clamped to keep the
    // reference inside the array.
    Read& f = read[std::min<std::size_t>(file, kFiles - 1)];
    std::uint8_t existed = 0;
    std::uint64_t number = 0;
    std::span<const std::uint8_t> bytes;
    // A second record for the same file is refused by f.seen; it would replace the old length and
    // drop the old bytes gathered so far.
    if (r.type == kFileRecord && !f.seen && in.Take8(&existed) && existed <= 1 && in.Take64(&number) && in.AtEnd()) {
      f = {true, existed == 1, number, {}};
    } else if (r.type == kOldBytesRecord && f.seen && in.Take64(&number) &&
               in.TakeBytes(r.payload.size() - 9, &bytes) && in.AtEnd()) {
      f.saved.push_back({number, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    } else if (r.type == kEndRecord && file == 0 && in.AtEnd()) {
      ended = true;
    } else {
      *problem = "a record out of place";
      return std::nullopt;
    }
  }
  if (!ended || !std::all_of(read.begin(), read.end(), [](const Read& f) { return f.seen; })) {
    *problem = "cut short";
    return std::nullopt;
  }
  std::vector<FileUndo> undos;
  for (std::size_t i = 0; i < kFiles; ++i) {
    undos.push_back(FileUndo::FromJournal(names, *UndoneFiles(files)[i], read[i].existed, read[i].old_size,
                                          std::move(read[i].saved)));
  }
  return undos;
}

// The size of the journal of files whose present lengths add up to `bytes`:
// their old bytes, each in a record of its own.
std::uint64_t LargestJournal(std::uint64_t bytes) { return 2 * bytes + 64 * 1024; }

// Gives 0 for a file that is missing or cannot be opened or measured, so that it adds nothing to
// the journal's limit.
std::uint64_t PresentSize(const platform::DosNames& names, const std::string& dos_name) {
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  std::uint64_t size = 0;
  if (fs.Open(HostPath(names, dos_name), platform::OpenHow::kExisting, false, &id, platform::Links::kFollowed) == 0) {
    if (fs.Size(id, &size) != 0) size = 0;
    fs.Close(id);
  }
  return size;
}

}  // namespace

std::string ImportJournalName(const FileNames& names) { return names.catalogue + ".IMP"; }

// Numbers the records in one run across the files, each file's record before its old bytes, as
// ReadCommonLayout demands. With one old record kept for data and one for control that makes
// seven: data, its old bytes, detail, purchase, control, its old bytes, the end.
std::vector<std::uint8_t> ImportJournalBytes(const ImportUndos& undos) {
  std::vector<std::uint8_t> journal = platform::JournalHeader(platform::JournalKind::kImport, 1);
  std::uint32_t sequence = 1;
  for (std::size_t i = 0; i < kFiles; ++i) {
    const FileUndo& undo = *undos[i];
    platform::PayloadWriter file;
    file.Put8(static_cast<std::uint8_t>(i));
    file.Put8(undo.existed() ? 1 : 0);
    file.Put64(undo.old_size());
    platform::AppendJournalRecord(1, sequence++, kFileRecord, file.bytes(), &journal);
    for (const FileUndo::Saved& s : undo.saved()) {
      platform::PayloadWriter old;
      old.Put8(static_cast<std::uint8_t>(i));
      old.Put64(s.offset);
      old.PutBytes(s.bytes);
      platform::AppendJournalRecord(1, sequence++, kOldBytesRecord, old.bytes(), &journal);
    }
  }
  platform::PayloadWriter end;
  end.Put8(0);
  platform::AppendJournalRecord(1, sequence, kEndRecord, end.bytes(), &journal);
  return journal;
}

// Takes the undos as they stand at the call, so every Keep must come first: a record kept later is
// not in the journal.
void WriteImportJournal(const platform::DosNames& names, const FileNames& files,
                        const ImportUndos& undos) {
  WriteNewFile(names, HostPath(names, ImportJournalName(files)), ImportJournalBytes(undos));
}

void RemoveImportJournal(const platform::DosNames& names, const FileNames& files) {
  const std::string host = HostPath(names, ImportJournalName(files));
  if (FileExists(names, host)) RemoveFile(names, host);
}

ImportJournalRead ReadImportJournal(const platform::DosNames& names, const FileNames& files,
                                    std::span<const std::uint8_t> bytes, std::uint64_t largest) {
  ImportJournalRead r;
  const platform::JournalContents c =
      ReadJournal(bytes, platform::JournalKind::kImport, {largest, kLargestRecord});
  std::optional<std::vector<FileUndo>> undos;
  if (c.state == platform::JournalState::kForeign) {
    undos = ReadOldLayout(names, files, bytes, &r.problem);
  } else if (c.state == platform::JournalState::kRead) {
    undos = ReadCommonLayout(names, files, c, &r.problem);
  } else {
    r.problem = c.problem;
  }
  if (!undos) return r;
  // The undos are handed out only after all four have passed, so one implausible file refuses the
  // whole journal and no file is put back alone.
  for (std::size_t i = 0; i < kFiles; ++i) {
    if (std::string why = (*undos)[i].Implausible(kRecordLengths[i]); !why.empty()) {
      r.problem = why;
      return r;
    }
  }
  r.undos = std::move(*undos);
  return r;
}

bool PutBackUnfinishedImport(CatalogueFiles& files, JournalNotices* notices) {
  const platform::DosNames& names = files.dos_names();
  const std::string journal_name = ImportJournalName(files.names);
  const std::string host = HostPath(names, journal_name);
  if (!FileExists(names, host)) return false;
  std::uint64_t present = 0;
  for (const std::string* file : UndoneFiles(files.names)) present += PresentSize(names, *file);
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
  // Present lengths of 3104 bytes in all give a limit of 71744. A journal past it is refused and
  // set aside like a damaged one, while an errno throws and leaves the journal where it is.
  if (int err = platform::ReadJournalFile(names.fs(), host, LargestJournal(present), &bytes, &too_long); err != 0) {
    throw platform::ErrorFromErrno(err, false, host);
  }
  ImportJournalRead read;
  if (too_long) {
    read.problem = "longer than a journal can be";
  } else {
    read = ReadImportJournal(names, files.names, bytes, LargestJournal(present));
  }
  if (!read.undos) {
    std::string aside;
    if (int err = platform::SetAsideJournal(names.fs(), host, &aside); err != 0) {
      throw platform::ErrorFromErrno(err, false, host);
    }
    notices->push_back(NoticeOf(journal_name, aside, read.problem));
    return false;
  }
  // The journal stays until every file is back and the indexes agree with
  // them, so that a failure here is tried again in full the next time.
  files.CloseAll();
  int failure = 0;
  bool restored = true;
  // A failed file does not stop the others from being put back; the first errno is the one
  // reported.
  for (FileUndo& undo : *read.undos) {
    if (!undo.Restore()) {
      restored = false;
      if (failure == 0) failure = undo.failure();
    }
  }
  if (!restored) {
    // A file that was there before the import and is gone has no errno.
    throw failure != 0 ? platform::ErrorFromErrno(failure, false)
                       : platform::DosError(platform::kErrFileNotFound);
  }
  // Must follow the restoring, since the indexes are built from the entries as they then are.
  if (CheckIndexFiles(files) == IndexFilesState::kReady) RebuildIndexFiles(files, nullptr);
  files.CloseAll();
  // A stop before this line means the whole put-back runs again. That does no harm: the same bytes
  // go to the same offsets, and a file already removed counts as put back.
  RemoveImportJournal(names, files.names);
  return true;
}

}  // namespace catalogue
