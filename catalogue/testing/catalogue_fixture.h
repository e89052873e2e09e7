#pragma once
// The catalogue that every headless test and benchmark of the catalogue
// program builds on: a fresh folder, a file system that fails on request,
// DOS names whose drive folders the test chooses, the fake terminal, the
// console and the program state. The options add the rest:
//
//   CatalogueFixture f(FixtureOptions()
//                          .Keys(FixtureKeys::kWhenWaiting)
//                          .Level(LevelLicensed)
//                          .Printer()
//                          .Entries(20, SeedEntry)
//                          .Indexes());
//
// Entries 1 to `entries` are stored with all three records, chained in
// order, with the entry count and chain tail in the control file, as the
// catalogue program leaves them; `indexes` makes the three index files as
// UTILITY does, with every entry's keys, and turns the index switch on.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/console/page_test_support.h"
#include "catalogue/console/screen_text.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/testing/keys_when_waiting.h"
#include "index_engine/index_engine.h"
#include "platform/fake_terminal.h"
#include "platform/faulty_file_system.h"
#include "platform/redirected_file_system.h"
#include "platform/printer.h"
#include "platform/test_folder.h"

namespace catalogue {

// How the scripted keys reach the program.
enum class FixtureKeys {
  kAsTyped,      // straight into the fake terminal, read by whatever reads next
  kWhenWaiting,  // one script item each time the program waits (KeysWhenWaiting)
};

struct FixtureOptions {
  FixtureOptions& Keys(FixtureKeys k) { keys = k; return *this; }
  FixtureOptions& IdlePollLimit(long n) { idle_poll_limit = n; return *this; }
  FixtureOptions& Level(int code) { level = code; return *this; }
  FixtureOptions& Printer() { printer = true; return *this; }
  FixtureOptions& Entries(int count, CatalogueEntry (*make)(int number)) {
    entries = count;
    entry = make;
    return *this;
  }
  FixtureOptions& Indexes() { indexes = true; return *this; }

  FixtureKeys keys = FixtureKeys::kAsTyped;
  // Polls without a key after which the fake terminal ends the script;
  // unset, the terminal keeps its own limit.
  std::optional<long> idle_poll_limit;
  // The level code stored in the control file and set in the state.
  std::optional<int> level;
  bool printer = false;  // a CapturingPrinter as the report printer
  int entries = 0;       // entries 1 to `entries`, made by `entry`
  CatalogueEntry (*entry)(int number) = nullptr;
  bool indexes = false;  // index files with the entries' keys, switch on
};

struct CatalogueFixture {
  explicit CatalogueFixture(const FixtureOptions& options = {})
      : entry_count(options.entries),
        make_entry(options.entry),
        faulty(platform::HostFileSystem()),
        copies(faulty),
        names(copies, dir.path(), [this](char letter) { return drives[letter]; }),
        waiting(term),
        console(options.keys == FixtureKeys::kWhenWaiting
                    ? static_cast<platform::TerminalBackend&>(waiting)
                    : term),
        cat(console, names) {
    cat.copy = &copy;
    if (options.keys == FixtureKeys::kWhenWaiting) term.SetIdlePollLimit(1L << 40);
    if (options.idle_poll_limit) term.SetIdlePollLimit(*options.idle_poll_limit);
    if (options.printer) {
      auto p = std::make_unique<platform::CapturingPrinter>();
      printer = p.get();
      cat.reports.printer = std::move(p);
    }
    if (options.level) {
      cat.state.level_code = static_cast<std::int16_t>(*options.level);
      StoreControl(*options.level);
    }
    if (entry_count > 0) StoreEntries();
    if (options.indexes) FillIndexes();
  }

  // The control file's level code, entry count and chain tail.
  void StoreControl(int level_code, double count = 0, float chain_tail = 1) {
    cat.files.OpenControl();
    WriteLevelCode(cat.files, static_cast<std::int16_t>(level_code));
    WriteEntryCount(cat.files, count);
    WriteChainTail(cat.files, chain_tail);
    cat.files.CloseAll();
  }

  // Writes all three records of the entry, whatever the level, keeping the
  // links given.
  void StoreEntry(const CatalogueEntry& e, float prev_link = 0, float next_link = 0) {
    EntryRecords records = RecordsOfEntry(e, true, true);
    records.entry.prev_link = prev_link;
    records.entry.next_link = next_link;
    WriteEntryRecords(cat.files, e.number, records);
  }

  // Makes the three index files of GUNS.DAT as UTILITY does, fills them
  // with the key of every entry whose field is not blank, in entry order,
  // then the `extra_type_keys` in the Type index, and turns the index
  // switch on.
  void FillIndexes(const std::vector<std::pair<std::string, double>>& extra_type_keys = {}) {
    index_engine::IndexEngine maker(names);
    const IndexNames files = *DeriveIndexNames("GUNS.DAT");
    for (std::size_t k = 0; k < kIndexCount; ++k) {
      index_engine::IndexDescription d;
      d.key_expression = KeyExpression("GUNS.DAT", kIndexKinds[k].kind);
      index_engine::IndexHandle h = 0;
      Check(maker.OpenIndex(&h, files[k], index_engine::kCreateReplace, &d));
      for (int i = 1; i <= entry_count; ++i) {
        const std::string key = IndexKey(make_entry(i)[kIndexKinds[k].field]);
        if (!IsBlankKey(key)) Check(maker.InsertKey(h, key, i));
      }
      if (kIndexKinds[k].kind == IndexKind::Type) {
        for (const auto& [key, rec] : extra_type_keys) Check(maker.InsertKey(h, key, rec));
      }
      Check(maker.CloseIndex(&h));
    }
    WriteSettings("GUNS.DAT", true);
  }

  // Stores the settings file the start-up pass reads, GUNCAT.KSV: colours
  // 7 on 0, the data file name and the index switch.
  void WriteSettings(const std::string& data_file_name, bool index_switch) const {
    std::string bytes(44, '\0');
    bytes[0] = 7;
    std::string name = data_file_name;
    name.resize(14, ' ');
    bytes.replace(4, 14, name);
    bytes[22] = index_switch ? 1 : 0;
    std::ofstream(dir / "GUNCAT.KSV", std::ios::binary) << bytes;
  }

  // The visible page: a row as text, a row as CP437 bytes, the whole page.
  std::string Row(int r) const { return console::VisibleRowText(cat.screen, r); }
  std::string Bytes(int row) const { return console::VisibleRowBytes(cat.screen, row); }
  std::string Page() const { return console::VisiblePageText(cat.screen); }

  // A file of the test folder, whole.
  std::string File(const std::string& host_name) const {
    std::ifstream in(dir / host_name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::uint8_t> FileBytes(const std::string& host_name) const {
    const std::string bytes = File(host_name);
    return {bytes.begin(), bytes.end()};
  }

  int entry_count;
  CatalogueEntry (*make_entry)(int number);
  platform::TestFolder dir;
  platform::FaultyFileSystem faulty;
  // The names stand for a read-only run's copy of the catalogue.
  platform::RedirectedFileSystem copies;
  CatalogueSnapshot copy{copies};
  std::map<char, std::string> drives;  // drive letter to host folder
  platform::DosNames names;
  platform::FakeTerminal term;
  KeysWhenWaiting waiting;  // the keyboard, with FixtureKeys::kWhenWaiting
  console::Console console;
  Catalogue cat;
  platform::CapturingPrinter* printer = nullptr;

 private:
  static void Check(index_engine::IndexStatus status) {
    if (status != index_engine::IndexStatus::kDone) throw std::runtime_error("index file not made");
  }

  // Entries 1 to entry_count, chained in order, and the control file
  // that counts them.
  void StoreEntries() {
    cat.files.OpenFilesForLevel(LevelLicensed);
    for (int i = 1; i <= entry_count; ++i) {
      const float n = static_cast<float>(i);
      const ChainLinks links =
          ChainLinksOf(i > 1 ? n - 1 : 1, n, i < entry_count ? std::optional<float>(n + 1) : std::nullopt);
      StoreEntry(make_entry(i), links.prev_link, links.next_link);
    }
    WriteEntryCount(cat.files, entry_count);
    WriteChainTail(cat.files, static_cast<float>(entry_count));
    cat.files.CloseAll();
  }
};

}  // namespace catalogue
