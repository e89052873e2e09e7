// Any bytes as the journal of an import cut short, found beside the data,
// detail, purchase and control files of GUNS.DAT (any bytes too). What the
// reading accepts must be plausible for the files as they are; the put-back
// must then leave each file as its undo says (cut to its old length, its
// old records back, or gone when it was not there) and remove the journal.
// A journal refused is kept aside with every file untouched; written again
// from what was read, a journal reads the same.
//
// Input: the four files and the journal, separated by the part mark (an
// empty part is a missing file; the journal is always there).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/upkeep/file_undo.h"
#include "catalogue/upkeep/import_journal.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using catalogue::FileUndo;
using platform::FuzzCheck;

constexpr std::size_t kFiles = 4;
constexpr std::size_t kRecordLengths[kFiles] = {catalogue::kDataRecordLength, catalogue::kDetailRecordLength,
                                                catalogue::kAcquisitionRecordLength,
                                                catalogue::kControlRecordLength};

bool SameUndos(const std::vector<FileUndo>& a, const std::vector<FileUndo>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].existed() != b[i].existed() || a[i].old_size() != b[i].old_size() ||
        a[i].saved().size() != b[i].saved().size()) {
      return false;
    }
    for (std::size_t k = 0; k < a[i].saved().size(); ++k) {
      if (a[i].saved()[k].offset != b[i].saved()[k].offset || a[i].saved()[k].bytes != b[i].saved()[k].bytes) {
        return false;
      }
    }
  }
  return true;
}

// A file as its undo puts it back.
std::optional<std::string> PutBack(const FileUndo& undo, std::string bytes) {
  if (!undo.existed()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(undo.old_size()));
  for (const FileUndo::Saved& s : undo.saved()) {
    std::copy(s.bytes.begin(), s.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(s.offset));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      platform::SplitFuzzInput({reinterpret_cast<const char*>(data), size}, kFiles + 1);
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  const platform::DosNames names(platform::HostFileSystem(), folder.path(), [](char) { return std::string(); });
  catalogue::CatalogueFiles files(names);
  const std::string undone[kFiles] = {files.names.data, files.names.detail, files.names.acquisition,
                                      files.names.control};
  std::uint64_t present = 0;
  for (std::size_t i = 0; i < kFiles; ++i) {
    if (!parts[i].empty()) folder.Lay(undone[i], parts[i]);
    present += parts[i].size();
  }
  const std::string journal_name = catalogue::ImportJournalName(files.names);
  folder.Lay(journal_name, parts[kFiles]);

  const std::span<const std::uint8_t> journal(reinterpret_cast<const std::uint8_t*>(parts[kFiles].data()),
                                              parts[kFiles].size());
  const std::uint64_t largest = 2 * present + 64 * 1024;
  const catalogue::ImportJournalRead read = catalogue::ReadImportJournal(names, files.names, journal, largest);
  FuzzCheck(read.undos.has_value() != !read.problem.empty(), "neither undos nor a problem");
  if (read.undos) {
    FuzzCheck(read.undos->size() == kFiles, "an undo missing");
    for (std::size_t i = 0; i < kFiles; ++i) {
      const FileUndo& u = (*read.undos)[i];
      FuzzCheck(u.existed() || (u.old_size() == 0 && u.saved().empty()), "old bytes of a file that was not there");
      FuzzCheck(parts[i].empty() || u.old_size() <= parts[i].size(), "a put-back that would lengthen a file");
      for (const FileUndo::Saved& s : u.saved()) {
        FuzzCheck(s.offset % kRecordLengths[i] == 0 && !s.bytes.empty() && s.bytes.size() <= kRecordLengths[i] &&
                      s.offset + s.bytes.size() <= u.old_size(),
                  "old bytes outside the file's old records");
      }
    }
    const FileUndo* written[kFiles] = {&(*read.undos)[0], &(*read.undos)[1], &(*read.undos)[2], &(*read.undos)[3]};
    const std::vector<std::uint8_t> again = catalogue::ImportJournalBytes(
        {written[0], written[1], written[2], written[3]});
    const catalogue::ImportJournalRead reread = catalogue::ReadImportJournal(names, files.names, again, largest);
    FuzzCheck(reread.undos && SameUndos(*reread.undos, *read.undos), "undos written again read otherwise");
  }

  // A file that the journal says was there and is gone cannot be put back:
  // the put-back fails, and the journal stays for the user to see to.
  bool gone = false;
  for (std::size_t i = 0; read.undos && i < kFiles; ++i) gone = gone || ((*read.undos)[i].existed() && parts[i].empty());
  catalogue::JournalNotices notices;
  bool put_back = false;
  try {
    put_back = catalogue::PutBackUnfinishedImport(files, &notices);
  } catch (const platform::DosError& e) {
    FuzzCheck(gone && e.number == platform::kErrFileNotFound, "a put-back failed on a sound disk");
    FuzzCheck(folder.Bytes(journal_name) == parts[kFiles], "a put-back that failed lost its journal");
    return 0;
  }
  FuzzCheck(!gone, "a put-back of a file that is gone did not fail");
  FuzzCheck(put_back == read.undos.has_value(), "a put-back other than the reading asked for");
  FuzzCheck(!folder.Holds(journal_name), "the journal is still there");
  FuzzCheck(put_back == notices.empty() && put_back != folder.Holds(journal_name + ".DAMAGED"),
            "a refused journal not kept aside and told, or a sound one");
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::string before(parts[i]);
    const std::optional<std::string> wanted =
        read.undos ? PutBack((*read.undos)[i], before) : (before.empty() ? std::nullopt : std::optional(before));
    FuzzCheck(folder.Holds(undone[i]) == wanted.has_value() && (!wanted || folder.Bytes(undone[i]) == *wanted),
              "a file not as its undo puts it back");
  }
  return 0;
}
