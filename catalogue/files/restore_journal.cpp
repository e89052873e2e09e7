/*
 * Writes, reads and carries out the journal that lets a restore be finished after a stop.
 * FinishRestore loads the file, ReadRestoreJournal checks it to its end before any file is
 * touched, and CarryOut then moves the staged copies, removes files and deletes the journal last.
 * The common layout holds file numbers and bare picture names, from which reading rebuilds the DOS
 * names, so writer and reader must agree on the numbering and the record types. A refused journal
 * is set aside with a notice; one of a catalogue with another lock stays where it is.
 */
#include "catalogue/files/restore_journal.h"

#include <algorithm>
#include <sstream>

#include "catalogue/files/file_names.h"
#include "catalogue/files/host_files.h"
#include "catalogue/files/index_names.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/journal_file.h"

namespace catalogue {
namespace {

// The records of the journal (kind 3 of the common layout).
constexpr std::uint16_t kCatalogueRecord = 1;
constexpr std::uint16_t kPutRecord = 2;
constexpr std::uint16_t kRemoveRecord = 3;
constexpr std::uint16_t kEndRecord = 4;
constexpr std::uint16_t kPutPictureRecord = 5;
constexpr std::uint16_t kRemovePictureRecord = 6;
constexpr std::size_t kLongestPictureName = 64;
constexpr platform::JournalLimits kLimits{64 * 1024, 64};
constexpr std::size_t kLongestDataFileName = 14;

// The layout before the common one.
constexpr std::string_view kOldPut = "PUT ";
constexpr std::string_view kOldRemove = "REMOVE ";
constexpr std::string_view kOldEnd = "END";

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// The number of a DOS name among the catalogue's files, or -1.
int FileNumber(std::string_view data_file_name, std::string_view dos_name) {
  for (int f = 0; f < kJournaledFileCount; ++f) {
    const std::string n = JournaledFileName(data_file_name, f);
    // A number may have no file in this catalogue, and its name is then empty; without the check
    // an empty name in a journal would match it.
    if (!n.empty() && SameName(n, dos_name)) return f;
  }
  return -1;
}

// The DOS name of the catalogue's picture folder, with its "\": GUNS.PIC\.
std::string PictureFolder(std::string_view data_file_name) {
  return DeriveFileNames(data_file_name).catalogue + ".PIC\\";
}

// A picture's name as the folder holds it: letters, digits, "-" and ".",
// beginning with a digit, so that it names a file inside the folder only.
bool IsPictureName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestPictureName && name[0] >= '0' && name[0] <= '9' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                  c == '.';
         });
}

// The picture a DOS name names in the catalogue's folder, or "".
std::string PictureNamed(std::string_view data_file_name, std::string_view dos_name) {
  const std::string folder = PictureFolder(data_file_name);
  // The name must be longer than the folder's, so "GUNS.PIC\" alone names no picture.
  if (dos_name.size() <= folder.size() || !SameName(dos_name.substr(0, folder.size()), folder)) return "";
  const std::string_view name = dos_name.substr(folder.size());
  return IsPictureName(name) ? std::string(name) : "";
}

// Leaves the journal unset and other_catalogue false, the state in which FinishRestore sets the
// file aside.
RestoreJournalRead Problem(std::string problem) {
  RestoreJournalRead r;
  r.problem = std::move(problem);
  return r;
}

// Reads line by line and gives the lists back only once END is met; a text that runs out first is
// refused, however many good lines it held.
RestoreJournalRead ReadOldLayout(std::string_view text, std::string_view data_file_name) {
  std::istringstream in{std::string(text.substr(0, std::min<std::size_t>(text.size(), kLimits.max_file_bytes)))};
  RestoreJournal j;
  for (std::string line; std::getline(in, line);) {
    if (line == kOldEnd) return {j, false, ""};
    std::vector<std::string>* list = line.starts_with(kOldPut)      ? &j.put
                                     : line.starts_with(kOldRemove) ? &j.remove
                                                                    : nullptr;
    if (list == nullptr) return Problem("not a journal");
    const std::string name = line.substr(list == &j.put ? kOldPut.size() : kOldRemove.size());
    const int f = FileNumber(data_file_name, name);
    const std::string picture = PictureNamed(data_file_name, name);
    if (f < 0 && picture.empty()) return Problem("a name that is not one of the catalogue's files");
    // Keeps the catalogue's own spelling of the name, not the one in the line, which may differ in
    // case.
    list->push_back(f >= 0 ? JournaledFileName(data_file_name, f) : PictureFolder(data_file_name) + picture);
  }
  return Problem("cut short");
}

}  // namespace

// Writes the catalogue, the puts, the removes and the end, numbered from 1 without a gap. A name
// that is neither a file nor a picture of this catalogue throws, so no bytes are returned for a
// journal that reading would refuse.
std::vector<std::uint8_t> RestoreJournalBytes(const RestoreJournal& journal, std::string_view data_file_name) {
  std::vector<std::uint8_t> j = platform::JournalHeader(platform::JournalKind::kRestore, 1);
  std::uint32_t sequence = 1;
  platform::PayloadWriter catalogue;
  catalogue.PutText(data_file_name);
  platform::AppendJournalRecord(1, sequence++, kCatalogueRecord, catalogue.bytes(), &j);
  for (const auto& [put, names] : {std::pair{true, &journal.put}, {false, &journal.remove}}) {
    for (const std::string& n : *names) {
      const int f = FileNumber(data_file_name, n);
      const std::string picture = PictureNamed(data_file_name, n);
      if (f < 0 && picture.empty()) throw platform::DosError(platform::kErrBadFileName);
      platform::PayloadWriter file;
      if (f >= 0) {
        file.Put8(static_cast<std::uint8_t>(f));
      } else {
        // Only the name inside the folder is stored: "GUNS.PIC\1.JPG" is written as "1.JPG".
        file.PutText(picture);
      }
      const std::uint16_t type = f >= 0 ? (put ? kPutRecord : kRemoveRecord)
                                        : (put ? kPutPictureRecord : kRemovePictureRecord);
      platform::AppendJournalRecord(1, sequence++, type, file.bytes(), &j);
    }
  }
  platform::PayloadWriter end;
  end.Put8(0);
  platform::AppendJournalRecord(1, sequence, kEndRecord, end.bytes(), &j);
  return j;
}

RestoreJournalRead ReadRestoreJournal(std::span<const std::uint8_t> bytes, std::string_view data_file_name) {
  const platform::JournalContents c = ReadJournal(bytes, platform::JournalKind::kRestore, kLimits);
  if (c.state == platform::JournalState::kForeign) {
    // Bytes that are not in the common layout may still be a journal of the older one, so they get
    // a second reading before they are refused.
    return ReadOldLayout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         data_file_name);
  }
  if (c.state == platform::JournalState::kDamaged) return Problem(c.problem);
  std::string catalogue;
  RestoreJournal j;
  for (std::size_t i = 0; i < c.records.size(); ++i) {
    const platform::JournalRecord& r = c.records[i];
    // Each branch below tests the record type before it takes from the payload, so a branch that
    // does not apply leaves the reader at its start for the next one.
    platform::PayloadReader in(r.payload);
    std::uint8_t file = 0;
    if (i == 0) {
      if (r.type != kCatalogueRecord || !in.TakeText(kLongestDataFileName, &catalogue) || !in.AtEnd() ||
          !IsPlausibleDataFileName(catalogue)) {
        return Problem("no catalogue of its own");
      }
    } else if (r.type == kEndRecord && in.Take8(&file) && file == 0 && in.AtEnd() && i + 1 == c.records.size()) {
      // The end counts only as the last record. File names were built from the catalogue named in
      // the journal, which may be another one that shares this lock: COLLECTN.DAT and COLLECTS.DAT
      // both lock COLLEC.LCK.
      RestoreJournalRead read;
      read.other_catalogue = !SharesLock(catalogue, data_file_name);
      if (!read.other_catalogue) read.journal = std::move(j);
      return read;
    } else if ((r.type == kPutRecord || r.type == kRemoveRecord) && in.Take8(&file) && in.AtEnd() &&
               file < kJournaledFileCount && !JournaledFileName(catalogue, file).empty()) {
      (r.type == kPutRecord ? j.put : j.remove).push_back(JournaledFileName(catalogue, file));
    } else if (std::string picture; (r.type == kPutPictureRecord || r.type == kRemovePictureRecord) &&
                                    in.TakeText(kLongestPictureName, &picture) && in.AtEnd() &&
                                    IsPictureName(picture)) {
      (r.type == kPutPictureRecord ? j.put : j.remove).push_back(PictureFolder(catalogue) + picture);
    } else {
      return Problem("a record out of place");
    }
  }
  // Reached when the records run out before an end record, or when there are none.
  return Problem("cut short");
}

std::string StagedPath(const platform::DosNames& names, std::string_view dos_name) {
  return HostPath(names, dos_name) + std::string(kStagedSuffix);
}

namespace {

// An undo journal left beside an index by a killed update holds pages of
// the file it was written for; opened with the file that replaces it, its
// old pages would be written into the restored index.
void RemoveUndoJournal(const platform::DosNames& names, const std::string& dos_name) {
  if (!dos_name.ends_with(".NDX")) return;
  const std::string journal = HostPath(names, platform::UndoJournalName(dos_name));
  if (FileExists(names, journal)) RemoveFile(names, journal);
}

}  // namespace

// Can be run again after a stop at any step: what is already moved or removed is passed over, and
// the journal goes last, so that until then the next start finds it and continues.
void CarryOut(const platform::DosNames& names, const RestoreJournal& journal) {
  for (const std::string& n : journal.put) {
    const std::string staged = StagedPath(names, n);
    // A missing copy was already moved into place by an earlier run.
    if (!FileExists(names, staged)) continue;
    // Must come before the move. After a stop between the two, the copy is still there and the
    // next run repeats both; the other way round, that run would skip the file and leave the old
    // undo journal beside the restored index.
    RemoveUndoJournal(names, n);
    ReplaceFile(names, staged, HostPath(names, n));
  }
  for (const std::string& n : journal.remove) {
    // Done even when the index is already gone, as its undo journal may remain.
    RemoveUndoJournal(names, n);
    const std::string host = HostPath(names, n);
    if (FileExists(names, host)) RemoveFile(names, host);
  }
  RemoveFile(names, HostPath(names, kRestoreJournal));
}

JournalFound FinishRestore(const platform::DosNames& names, std::string_view data_file_name,
                           JournalNotices* notices) {
  const std::string journal = HostPath(names, kRestoreJournal);
  if (!FileExists(names, journal)) return JournalFound::kNone;
  std::vector<std::uint8_t> bytes;
  bool too_long = false;
  // A failure to read says nothing about the journal's content, so it is thrown and the file stays
  // for another try, not set aside as damaged.
  if (int err = platform::ReadJournalFile(names.fs(), journal, kLimits.max_file_bytes, &bytes, &too_long); err != 0) {
    throw platform::ErrorFromErrno(err, false, journal);
  }
  const RestoreJournalRead read = too_long ? Problem("longer than a journal can be")
                                           : ReadRestoreJournal(bytes, data_file_name);
  if (read.journal) {
    CarryOut(names, *read.journal);
    return JournalFound::kFinished;
  }
  // Not an error and not reported: the journal waits for a program that holds its own catalogue's
  // lock.
  if (read.other_catalogue) return JournalFound::kNone;
  std::string aside;
  if (int err = platform::SetAsideJournal(names.fs(), journal, &aside); err != 0) {
    throw platform::ErrorFromErrno(err, false, journal);
  }
  // Added only after the journal has been renamed, since the notice tells the name it is now kept
  // under.
  notices->push_back(NoticeOf(kRestoreJournal, aside, read.problem));
  return JournalFound::kSetAside;
}

}  // namespace catalogue
