// Any bytes as the journal of a restore cut short, found in the folder of
// the catalogue of GUNS.DAT among its files, their copies staged by the
// restore and its pictures. What the reading accepts may name only files
// and pictures of a catalogue sharing GUNS.DAT's lock; finishing the
// restore must then move each staged copy over its file, remove the files
// to remove (with an undo journal beside an index so replaced or removed)
// and the journal, and touch nothing else: no file outside the folder, none
// inside it that is not the catalogue's. A journal refused is kept aside
// with every file untouched; one of another catalogue is left alone.
//
// Input: which of the catalogue's eight files are there, which have a
// staged copy, which of two pictures are there and staged (a byte each),
// then the journal.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/files/host_files.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/restore_journal.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using platform::FuzzCheck;

constexpr std::string_view kCatalogue = "GUNS.DAT";
constexpr const char* kPictures[] = {"1.JPG", "2-1.PNG"};

using Snapshot = std::map<std::string, std::string>;  // host path: bytes

Snapshot Take(const std::string& root) {
  Snapshot s;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    s[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return s;
}

// The folder as finishing the restore leaves it.
void CarryOut(const platform::DosNames& names, const catalogue::RestoreJournal& j, Snapshot* s) {
  const auto drop_undo = [&](const std::string& n) {
    if (n.ends_with(".NDX")) s->erase(catalogue::HostPath(names, platform::UndoJournalName(n)));
  };
  for (const std::string& n : j.put) {
    const auto staged = s->find(catalogue::StagedPath(names, n));
    if (staged == s->end()) continue;
    drop_undo(n);
    const std::string bytes = staged->second;
    s->erase(staged);
    (*s)[catalogue::HostPath(names, n)] = bytes;
  }
  for (const std::string& n : j.remove) {
    drop_undo(n);
    s->erase(catalogue::HostPath(names, n));
  }
  s->erase(catalogue::HostPath(names, catalogue::kRestoreJournal));
}

bool SameJournal(const catalogue::RestoreJournal& a, const catalogue::RestoreJournal& b) {
  return a.put == b.put && a.remove == b.remove;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  // The catalogue's folder inside the fuzz folder, so that a name leading
  // out of it would reach a file that is watched too.
  const std::string current = folder / "CUR";
  folder.Lay("VICTIM.TXT", "outside");
  folder.Lay("CUR/VICTIM.TXT", "inside");
  const platform::DosNames names(platform::HostFileSystem(), current, [](char) { return std::string(); });
  for (int f = 0; f < catalogue::kJournaledFileCount; ++f) {
    const std::string n = catalogue::JournaledFileName(kCatalogue, f);
    const std::string in_folder = "CUR/" + n;
    if (data[0] >> f & 1) folder.Lay(in_folder, "old " + n);
    if (data[1] >> f & 1) folder.Lay(in_folder + std::string(catalogue::kStagedSuffix), "restored " + n);
    if (f >= 4) folder.Lay("CUR/" + platform::UndoJournalName(n), "undo " + n);
  }
  for (int p = 0; p < 2; ++p) {
    const std::string in_folder = std::string("CUR/GUNS.PIC/") + kPictures[p];
    if (data[2] >> p & 1) folder.Lay(in_folder, "old picture");
    if (data[2] >> (p + 2) & 1) folder.Lay(in_folder + std::string(catalogue::kStagedSuffix), "restored picture");
  }
  const std::string_view journal(reinterpret_cast<const char*>(data) + 3, size - 3);
  folder.Lay("CUR/" + std::string(catalogue::kRestoreJournal), journal);
  const Snapshot before = Take(folder.path());

  const std::span<const std::uint8_t> bytes(data + 3, size - 3);
  const catalogue::RestoreJournalRead read = catalogue::ReadRestoreJournal(bytes, kCatalogue);
  FuzzCheck(read.journal.has_value() + read.other_catalogue + !read.problem.empty() == 1,
            "a restore journal read as more than one thing, or none");
  if (read.journal) {
    std::vector<std::uint8_t> again;
    try {
      again = catalogue::RestoreJournalBytes(*read.journal, kCatalogue);
    } catch (const platform::DosError&) {
      // Names of another catalogue that shares the lock: not GUNS.DAT's to write.
    }
    if (!again.empty()) {
      const catalogue::RestoreJournalRead reread = catalogue::ReadRestoreJournal(again, kCatalogue);
      FuzzCheck(reread.journal && SameJournal(*reread.journal, *read.journal),
                "a restore journal written again reads otherwise");
    }
  }

  catalogue::JournalNotices notices;
  const catalogue::JournalFound found = catalogue::FinishRestore(names, kCatalogue, &notices);
  Snapshot expected = before;
  const std::string journal_host = current + "/" + std::string(catalogue::kRestoreJournal);
  if (read.journal) {
    FuzzCheck(found == catalogue::JournalFound::kFinished, "a sound restore journal not finished");
    CarryOut(names, *read.journal, &expected);
  } else if (read.other_catalogue) {
    FuzzCheck(found == catalogue::JournalFound::kNone && notices.empty(),
              "another catalogue's restore journal not left alone");
  } else {
    FuzzCheck(found == catalogue::JournalFound::kSetAside && notices.size() == 1,
              "a refused restore journal not set aside and told");
    expected.erase(journal_host);
    expected[journal_host + ".DAMAGED"] = std::string(journal);
  }
  FuzzCheck(Take(folder.path()) == expected, "files other than the restore's own changed");
  return 0;
}
