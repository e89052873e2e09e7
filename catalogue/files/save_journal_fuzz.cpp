// Any bytes as the save journal found at the start of the catalogue of
// GUNS.DAT, with any bytes as its files. The writes the reading asks for
// must keep inside their records and pages, below the limits and the
// catalogue's end; the recovery must then leave every file as those writes
// in order make it (a missing record file made, a missing index left
// missing) and nothing else changed, and remove the journal. A journal
// refused is kept aside with every file untouched.
//
// Input: the data, detail, purchase and control files, the three indexes
// and the journal, separated by the part mark (an empty part is a missing
// file; the journal is always there).

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/save_journal.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using catalogue::SavedFile;
using catalogue::SavePlan;
using platform::FuzzCheck;

constexpr std::string_view kCatalogue = "GUNS.DAT";
constexpr std::size_t kPage = 512;

std::size_t UnitLength(SavedFile f) {
  switch (f) {
    case SavedFile::kData: return catalogue::kDataRecordLength;
    case SavedFile::kDetail: return catalogue::kDetailRecordLength;
    case SavedFile::kAcquisition: return catalogue::kAcquisitionRecordLength;
    case SavedFile::kControl: return catalogue::kControlRecordLength;
    default: return kPage;
  }
}
bool IsIndex(SavedFile f) { return static_cast<int>(f) >= static_cast<int>(SavedFile::kIndex1); }

// The bytes of a file from `offset` on, at most `length` of them.
std::string BytesAt(const std::string& host, std::uint64_t offset, std::size_t length) {
  platform::FileSystem& fs = platform::HostFileSystem();
  platform::FileId id = 0;
  std::string bytes(length, '\0');
  std::size_t got = 0;
  if (fs.Open(host, platform::OpenHow::kExisting, false, &id) != 0) return "";
  if (fs.Read(id, offset, bytes.data(), length, &got) != 0) got = 0;
  fs.Close(id);
  bytes.resize(got);
  return bytes;
}

std::uint64_t SizeOf(const std::string& host) {
  platform::FileSystem& fs = platform::HostFileSystem();
  platform::FileId id = 0;
  std::uint64_t size = 0;
  if (fs.Open(host, platform::OpenHow::kExisting, false, &id) != 0) return 0;
  if (fs.Size(id, &size) != 0) size = 0;
  fs.Close(id);
  return size;
}

// The larger of the stored entry count and the records the files hold.
catalogue::CatalogueSize CatalogueSizeOf(const platform::DosNames& names, std::string_view data_file_name) {
  std::uint64_t entries = 0;
  const std::string control = catalogue::HostPath(names, catalogue::JournaledFileName(data_file_name, 3));
  const std::string first = BytesAt(control, 0, catalogue::kControlRecordLength);
  if (first.size() == catalogue::kControlRecordLength) {
    const double count = catalogue::GetDouble(
        std::span(reinterpret_cast<const std::uint8_t*>(first.data()) + 2, 8));
    if (count >= 0 && count < catalogue::kLargestEntryNo) entries = static_cast<std::uint64_t>(count);
  }
  for (const SavedFile f : {SavedFile::kData, SavedFile::kDetail, SavedFile::kAcquisition}) {
    const std::string host = catalogue::HostPath(names, catalogue::JournaledFileName(data_file_name, static_cast<int>(f)));
    entries = std::max(entries, (SizeOf(host) + UnitLength(f) - 1) / UnitLength(f));
  }
  return {entries};
}

void CheckPlan(const SavePlan& plan, std::span<const std::uint8_t> journal,
               const std::map<std::string, catalogue::CatalogueSize, std::less<>>& sizes) {
  if (plan.verdict == SavePlan::Verdict::kDamaged) {
    FuzzCheck(!plan.problem.empty(), "a journal refused without its problem");
    return;
  }
  std::size_t k = 0;
  bool writes = false;
  for (const SavePlan::Save& s : plan.saves) {
    ++k;
    FuzzCheck(catalogue::SharesLock(s.data_file_name, kCatalogue), "a save of a catalogue with another journal");
    const auto size = sizes.find(s.data_file_name);
    for (const catalogue::SavedWrite& w : s.writes) {
      writes = true;
      const auto file = static_cast<int>(w.file);
      FuzzCheck(file >= 0 && file < catalogue::kSavedFileCount, "a write to no file");
      FuzzCheck(!w.bytes.empty() && w.within + w.bytes.size() <= UnitLength(w.file), "a write outside its record");
      FuzzCheck(w.bytes.data() >= journal.data() && w.bytes.data() + w.bytes.size() <= journal.data() + journal.size(),
                "a write's bytes outside the journal");
      if (IsIndex(w.file)) {
        FuzzCheck(w.number <= 65535, "a page past 65,535");
      } else if (w.file == SavedFile::kControl) {
        FuzzCheck(w.number >= 1 && w.number <= 15, "a control record past the last one");
      } else {
        FuzzCheck(size != sizes.end() && w.number >= 1 && w.number <= size->second.entries + k &&
                      w.number <= static_cast<std::uint64_t>(catalogue::kLargestEntryNo),
                  "a record past the catalogue's end");
      }
    }
  }
  FuzzCheck(writes == (plan.verdict == SavePlan::Verdict::kWrite), "writes without the verdict to make them");
}

// A file as the recovery must leave it: what it held, the bytes written
// over it (the last write of each byte), and its length.
struct Expected {
  bool there = false;
  std::string before;
  std::map<std::uint64_t, char> written;
  std::uint64_t length = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      platform::SplitFuzzInput({reinterpret_cast<const char*>(data), size}, 8);
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  for (int f = 0; f < catalogue::kSavedFileCount; ++f) {
    if (!parts[f].empty()) folder.Lay(catalogue::JournaledFileName(kCatalogue, f), parts[f]);
  }
  const std::string journal_name = catalogue::SaveJournalName(kCatalogue);
  folder.Lay(journal_name, parts[7]);
  const std::vector<std::string> names_before = folder.Names();
  // No drive has a disk: every name stays inside the folder.
  const platform::DosNames names(platform::HostFileSystem(), folder.path(), [](char) { return std::string(); });

  const std::span<const std::uint8_t> journal(reinterpret_cast<const std::uint8_t*>(parts[7].data()), parts[7].size());
  std::map<std::string, catalogue::CatalogueSize, std::less<>> sizes;
  const SavePlan plan = catalogue::ReadSaveJournal(journal, kCatalogue, [&](std::string_view name) {
    return sizes.emplace(std::string(name), CatalogueSizeOf(names, name)).first->second;
  });
  CheckPlan(plan, journal, sizes);

  std::map<std::string, Expected> expected;  // by host path
  for (const std::string& name : names_before) {
    if (name == journal_name) continue;
    Expected& e = expected[folder / name];
    e.there = true;
    e.before = folder.Bytes(name);
    e.length = e.before.size();
  }
  if (plan.verdict == SavePlan::Verdict::kWrite) {
    for (const SavePlan::Save& s : plan.saves) {
      for (const catalogue::SavedWrite& w : s.writes) {
        const std::string name = catalogue::JournaledFileName(s.data_file_name, static_cast<int>(w.file));
        if (name.empty()) continue;
        const std::string host = catalogue::HostPath(names, name);
        if (platform::FolderOf(host) != folder.path()) continue;  // a folder the catalogue does not have
        Expected& e = expected[host];
        if (!e.there && IsIndex(w.file)) continue;
        e.there = true;
        const std::uint64_t at =
            (IsIndex(w.file) ? std::uint64_t{w.number} : std::uint64_t{w.number} - 1) * UnitLength(w.file) + w.within;
        for (std::size_t i = 0; i < w.bytes.size(); ++i) e.written[at + i] = static_cast<char>(w.bytes[i]);
        e.length = std::max<std::uint64_t>(e.length, at + w.bytes.size());
      }
    }
  }

  catalogue::JournalNotices notices;
  catalogue::RecoverSaveJournal(names, kCatalogue, &notices);
  const bool aside = plan.verdict == SavePlan::Verdict::kDamaged;
  FuzzCheck(!folder.Holds(journal_name), "the journal is still there");
  FuzzCheck(aside == (notices.size() == 1) && aside == folder.Holds(journal_name + ".DAMAGED"),
            "a refused journal not kept aside and told, or a sound one");
  std::size_t files = 0;
  for (const auto& [host, e] : expected) {
    if (!e.there) continue;
    ++files;
    FuzzCheck(SizeOf(host) == e.length, "a file's length other than the saves make it");
    std::string wanted = e.before;
    for (const auto& [at, byte] : e.written) {
      if (at < wanted.size()) wanted[at] = byte;
    }
    FuzzCheck(BytesAt(host, 0, wanted.size()) == wanted, "bytes changed that no save wrote");
    // Each run of bytes written, read back at once.
    for (auto run = e.written.begin(); run != e.written.end();) {
      std::string bytes;
      auto next = run;
      for (; next != e.written.end() && next->first == run->first + bytes.size(); ++next) bytes += next->second;
      FuzzCheck(BytesAt(host, run->first, bytes.size()) == bytes, "bytes not as the last save wrote them");
      run = next;
    }
  }
  FuzzCheck(folder.Names().size() == files + (aside ? 1 : 0), "a file made that no save names");
  return 0;
}
