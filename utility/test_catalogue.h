#pragma once
// A catalogue for the tests of UTILITY: entries saved in a fresh folder the
// way the catalogue program saves them (records, chain, entry count), a
// UTILITY run over a fake terminal on it, and a command run as a reader.

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/file_test_support.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/fake_terminal.h"
#include "platform/redirected_file_system.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/utility.h"

namespace utility {

// One entry as typed; status 2 unless the test marks it otherwise.
struct SeedEntry {
  std::string classification, type, manufacturer, model_no, note, serial_no;
  std::int16_t status = catalogue::StatusEntry;
};

// An entry with only its key fields typed.
inline SeedEntry Keyed(std::string classification, std::string type = {},
                       std::string manufacturer = {},
                       std::int16_t status = catalogue::StatusEntry) {
  return SeedEntry{std::move(classification), std::move(type), std::move(manufacturer), {}, {}, {},
                   status};
}

struct TestCatalogue : catalogue::TestCatalogue {
  using catalogue::TestCatalogue::TestCatalogue;

  // Saves the entries as numbers 1, 2, ... with the chain and entry count
  // the catalogue program writes.
  void Seed(const std::vector<SeedEntry>& entries) {
    files.OpenDataFile();
    files.OpenDetailFile();
    float tail = catalogue::ReadControl(files).chain_tail;
    float n = static_cast<float>(catalogue::ReadControl(files).entry_count);
    for (const SeedEntry& e : entries) {
      n += 1;
      catalogue::CatalogueEntry texts;
      texts[catalogue::EntryField::Classification] = e.classification;
      texts[catalogue::EntryField::Type] = e.type;
      texts[catalogue::EntryField::Manufacturer] = e.manufacturer;
      texts[catalogue::EntryField::ModelNo] = e.model_no;
      texts[catalogue::EntryField::Note] = e.note;
      texts[catalogue::EntryField::SerialNo] = e.serial_no;
      texts.status = e.status;
      catalogue::WriteNewEntry(files, n, tail, catalogue::RecordsOfEntry(texts, false, false));
      tail = n;
    }
    catalogue::WriteEntryCount(files, n);
    files.CloseAll();
  }

  // Changes the DataFile record of entry n.
  void ChangeRecord(float n, const std::function<void(catalogue::EntryRecord&)>& change) {
    files.OpenDataFile();
    files.OpenDetailFile();
    catalogue::EntryRecord r = catalogue::ReadEntryRecord(files, n);
    change(r);
    catalogue::WriteEntryRecord(files, n, r);
    files.CloseAll();
  }

  // Builds the three indexes of GUNS.DAT from its records.
  void BuildIndexes() {
    files.OpenDataFile();
    const catalogue::IndexNames names = *catalogue::DeriveIndexNames("GUNS.DAT");
    const catalogue::RebuildResult r = catalogue::InstallIndexes(dos_names, names, "GUNS.DAT",
                                           catalogue::GatherIndexKeys(dos_names, names, files.data(), nullptr));
    files.CloseAll();
    if (r != catalogue::RebuildResult::kDone) throw std::runtime_error("the test's indexes were not built");
  }

  // Four indexed entries, the third deleted.
  void SeedIndexed() {
    Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL", "", "COLT"),
          Keyed("RIFLE", "LEVER", "", catalogue::StatusDeleted), Keyed("SHOTGUN", "PUMP")});
    BuildIndexes();
  }

  void SetMarker(std::int16_t marker) {
    catalogue::WriteHandOverMarker(files, marker);
    files.CloseAll();
  }
};

// A command as UTILITY runs one that only reads: on its own copy of the
// catalogue in `folder`.
struct ReadingRun {
  ReadingRun(const std::string& folder, const std::vector<std::string>& args)
      : names(copies, folder, [](char) { return std::string(); }) {
    const CommandLine line = ParseCommandLine(args);
    Session s(names, [] { return CalendarTime{1999, 12, 31, 23, 59, 58}; });
    catalogue::CatalogueSnapshot snapshot(copies);
    s.snapshot = &snapshot;
    std::ostringstream o, e;
    status = RunCommand(line.command, s, o, e);
    out = o.str();
    err = e.str();
  }
  platform::RedirectedFileSystem copies{platform::HostFileSystem()};
  platform::DosNames names;
  int status = -1;
  std::string out, err;
};

// UTILITY over a fake terminal on a test catalogue.
struct TestRun {
  explicit TestRun(const platform::DosNames& names)
      : con(term), u(con, names, [] { return CalendarTime{1999, 12, 31, 23, 59, 58}; }) {}
  platform::FakeTerminal term;
  console::Console con;
  Utility u;
};

}  // namespace utility
