// Readers beside the writer, all real processes: a child process holds the
// catalogue as the catalogue program does and saves entries in a loop (new
// ones, edited ones with their keys moved, deletions, enough to split index
// pages), while UTILITY checks, exports, reports and backs up the catalogue
// again and again and a read-only catalogue program searches it in tmux.
// Every entry carries its version in a field of each of its three records,
// so that a half-saved one shows: every export holds only whole entries,
// every backup is a catalogue the check finds sound, the check finds
// nothing, the read-only program shows only whole entries and no error,
// and a second writer is refused throughout. The writer's longest wait for
// the readers is printed; its goal is measured by the reader copy
// benchmark, not asserted here, where the machine's load decides it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/entries/edit_entries.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/entries/new_entries.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/catalogue_lock.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/testing/catalogue_fixture.h"
#include "platform/dos_errors.h"
#include "platform/sectioned_file_system.h"
#include "tests/e2e/tmux_session.h"
#include "utility/csv_reader.h"

namespace e2e {
namespace {

using catalogue::EntryField;

constexpr int kReaderRounds = 5;
// New entries up to this many, then only edits and deletions, so that the
// catalogue stays small however fast the writer saves.
constexpr std::size_t kMostEntries = 1500;

// The texts of entry n at version v: the version is in a field of each of
// the entry's records, and two of its keys move with it.
struct Field {
  EntryField field;
  char stem;
};
constexpr Field kVersioned[] = {{EntryField::Classification, 'C'}, {EntryField::Manufacturer, 'M'},
                                {EntryField::Note, 'N'},           {EntryField::CaliberGauge, 'K'},
                                {EntryField::Misc, 'X'}};
std::string Text(char stem, int n, int v) {
  return stem + std::to_string(n) + "V" + std::to_string(v);
}

// The version a text says, or -1 for one not of entry n.
int VersionIn(const std::string& text, char stem, int n) {
  const std::string head = stem + std::to_string(n) + "V";
  if (text.rfind(head, 0) != 0) return -1;
  const std::string digits = text.substr(head.size(), text.find(' ', head.size()) - head.size());
  return digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stoi(digits);
}

void Put(catalogue::Catalogue& cat, EntryField field, const std::string& text) {
  const catalogue::FieldSlot& slot = catalogue::SlotOf(field);
  for (int col = slot.first; col <= slot.last; ++col) cat.form.grid.Empty(slot.grid_row, col);
  for (std::size_t k = 0; k < text.size(); ++k) {
    cat.form.grid.Put(slot.grid_row, slot.first + static_cast<int>(k), static_cast<std::uint8_t>(text[k]));
  }
}

void PutVersion(catalogue::Catalogue& cat, int n, int v) {
  for (const Field& f : kVersioned) Put(cat, f.field, Text(f.stem, n, v));
  Put(cat, EntryField::Type, "T" + std::to_string(n));
}

struct WriterReport {
  int saves = 0;
  std::uint64_t longest_wait_ns = 0;
};

// The writer: the start-up pass takes the lock, as in the catalogue
// program, and every change begins a write section, which ends after each
// save as a key read ends it there. Saves until its parent closes `stop`.
[[noreturn]] void WriteUntilStopped(const std::string& folder, int report, int stop) {
  try {
    platform::SectionedFileSystem files(platform::HostFileSystem());
    platform::DosNames names(files, folder, [](char) { return std::string(); });
    platform::FakeTerminal term;
    term.SetIdlePollLimit(1L << 40);
    console::Console con(term);
    catalogue::Catalogue cat(con, names);
    catalogue::GuardWrites(files, cat.lock);
    catalogue::ShowBanner(cat);
    if (catalogue::StartupPass(cat, catalogue::StartupFrom::kBeginning) !=
            catalogue::Next::Screen(catalogue::Step::kMainMenu) ||
        !cat.state.index_use) {
      _exit(3);
    }
    files.EndSection();
    WriterReport r;
    if (write(report, &r, sizeof r) != sizeof r) _exit(4);
    std::mt19937 random(20270104);
    std::vector<int> versions;  // of entries 1, 2, ...
    std::set<int> deleted;
    struct pollfd asked{stop, POLLIN, 0};
    while (poll(&asked, 1, 0) == 0) {
      int action = versions.size() < 40 ? 0 : std::uniform_int_distribution<int>(0, 9)(random);
      if (action < 5 && versions.size() >= kMostEntries) action = 5;
      if (action < 5) {
        cat.display.form_mode = catalogue::NewEntry;
        cat.state.current_entry_no = cat.state.entry_total + 1;
        if (!catalogue::FindFreeEntryNo(cat)) _exit(5);
        const int n = static_cast<int>(cat.state.current_entry_no);
        versions.resize(static_cast<std::size_t>(n), 0);
        PutVersion(cat, n, 0);
        (void)catalogue::SaveEntry(cat);
      } else {
        const int n = std::uniform_int_distribution<int>(1, static_cast<int>(versions.size()))(random);
        cat.display.form_mode = catalogue::EditEntry;
        (void)catalogue::LoadEntry(cat, static_cast<float>(n));
        if (action < 9 || deleted.contains(n)) {
          PutVersion(cat, n, ++versions[static_cast<std::size_t>(n - 1)]);
          (void)catalogue::SaveEntry(cat);
          deleted.erase(n);
        } else {
          catalogue::ToggleDeleted(cat);
          deleted.insert(n);
        }
      }
      files.EndSection();
      r.saves += 1;
      r.longest_wait_ns = std::max(r.longest_wait_ns, cat.lock.file_lock().last_wait_ns());
    }
    if (write(report, &r, sizeof r) != sizeof r) _exit(4);
    _exit(0);
  } catch (const platform::DosError& e) {
    std::fprintf(stderr, "the writer stopped with error %d (errno %d)\n", e.number, e.cause);
    _exit(2);
  } catch (...) {
    _exit(2);
  }
}

struct Ran {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Ran Utility(const std::string& folder, const std::string& args) {
  platform::TestFolder caught;
  const std::string cmd = "cd '" + folder + "' && '" + BinFolder() + "/UTILITY' " + args + " >'" +
                          (caught / "out") + "' 2>'" + (caught / "err") + "' </dev/null";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(caught / "out"), ReadAll(caught / "err")};
}

// The first entry of the export that is not whole, or "".
std::string HalfSavedInExport(const std::string& csv) {
  utility::MemorySource bytes(csv);
  utility::CsvReader reader(bytes, {});
  std::vector<utility::CsvRecord> records;
  for (utility::CsvRecord r; reader.Next(&r);) records.push_back(r);
  if (reader.fault() || records.empty()) return "unreadable: " + (reader.fault() ? reader.fault()->reason : "");
  const std::vector<std::string>& header = records[0].fields;
  std::vector<std::pair<std::size_t, char>> columns;
  for (const Field& f : kVersioned) {
    const std::size_t column = 2 + static_cast<std::size_t>(f.field);
    columns.emplace_back(column, f.stem);
  }
  int last = 0;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& row = records[r].fields;
    if (row.size() != header.size()) return "a row of " + std::to_string(row.size()) + " fields";
    const int n = std::stoi(row[0]);
    if (n <= last) return "entry " + std::to_string(n) + " out of order";
    last = n;
    const int v = VersionIn(row[columns[0].first], columns[0].second, n);
    for (const auto& [column, stem] : columns) {
      if (v < 0 || VersionIn(row[column], stem, n) != v) return "entry " + std::to_string(n) + ": " + row[column];
    }
  }
  return "";
}

// The versions page 1 of the screen shows for the entry at its top, which
// must agree; "" when they do.
std::string HalfSavedOnScreen(TmuxSession& s) {
  const std::string entry_row = s.Row(1);
  const std::size_t at = entry_row.rfind(' ');
  if (entry_row.find("ENTRY:") == std::string::npos || at == std::string::npos) return "";
  const int n = std::atoi(entry_row.c_str() + at + 1);
  if (n <= 0) return "";
  const auto shown = [&](int row, char stem) {
    const std::string text = s.Row(row);
    const std::size_t open = text.find("◄");
    return open == std::string::npos ? -1 : VersionIn(text.substr(open + std::string("◄").size()), stem, n);
  };
  const int classification = shown(4, 'C');
  const int manufacturer = shown(8, 'M');
  const int note = shown(12, 'N');
  if (classification >= 0 && classification == manufacturer && manufacturer == note) return "";
  return "entry " + std::to_string(n) + ": " + s.Row(4) + " / " + s.Row(8) + " / " + s.Row(12);
}

TEST(ReadersEndToEnd, ReadersBesideAWriterSavingInALoopSeeOnlyWholeEntries) {
  // A LICENSED catalogue with its three index files, the switch on.
  const catalogue::CatalogueFixture setup(
      catalogue::FixtureOptions().Level(catalogue::LevelLicensed).Indexes());
  const std::string folder = setup.dir.path();

  int report[2], stop[2];
  // Not inherited by the readers' processes, so that the writer sees its
  // stop when the test closes its end.
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(report[0]);
    close(stop[1]);
    WriteUntilStopped(folder, report[1], stop[0]);
  }
  close(report[1]);
  close(stop[0]);
  WriterReport started;
  ASSERT_EQ(read(report[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
  usleep(200'000);  // some entries first

  TmuxSession reader("ARMOMAIN", folder, {}, {"--read-only"});
  ASSERT_TRUE(reader.WaitFor("READ ONLY")) << reader.Row(1);
  platform::TestFolder outputs;
  for (int round = 0; round < kReaderRounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const Ran check = Utility(folder, "check");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "NOTHING IS WRONG.\n");

    const std::string csv = outputs / ("export" + std::to_string(round) + ".csv");
    const Ran exported = Utility(folder, "export-csv '" + csv + "'");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(HalfSavedInExport(ReadAll(csv)), "");

    const Ran report_run = Utility(folder, "valuation-report '" + (outputs / "v.txt") + "'");
    EXPECT_EQ(report_run.status, 0) << report_run.err;

    const Ran backup = Utility(folder, "backup");
    ASSERT_EQ(backup.status, 0) << backup.err;
    // The backup, put in a folder of its own as a restore puts it back, is
    // a sound catalogue.
    platform::TestFolder restored;
    const std::string backed_up =
        std::filesystem::path(folder) / backup.out.substr(0, backup.out.find('\n'));
    for (const auto& file : std::filesystem::directory_iterator(backed_up)) {
      std::filesystem::copy_file(file.path(), restored / file.path().filename().string());
    }
    const Ran sound = Utility(restored.path(), "check");
    EXPECT_EQ(sound.out, "NOTHING IS WRONG.\n") << backed_up;

    const Ran second_writer = Utility(folder, "rebuild");
    EXPECT_EQ(second_writer.status, 1);
    EXPECT_NE(second_writer.err.find("CATALOG IN USE."), std::string::npos) << second_writer.err;

    // The read-only program searches the whole catalogue without the index
    // and steps through some matches.
    reader.Keys({"3"});
    ASSERT_TRUE(reader.WaitFor("PRINT / SEARCH SCREEN")) << reader.Row(1);
    reader.Text("C");  // in every classification
    reader.Keys({"F8"});
    ASSERT_TRUE(reader.WaitFor("F1 - SEARCH AGAIN")) << reader.Row(25);
    for (int step = 0; step < 4; ++step) {
      EXPECT_EQ(HalfSavedOnScreen(reader), "");
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(reader.Row(row).find("ERROR"), std::string::npos);
      reader.Keys({"F1"});
      usleep(100'000);
    }
    reader.Keys({"F10"});
    ASSERT_TRUE(reader.WaitFor("Select a function:")) << reader.Row(18);
  }
  reader.Keys({"F10"});
  EXPECT_EQ(reader.WaitForExit(), 0);

  close(stop[1]);
  WriterReport ended;
  const ssize_t got = read(report[0], &ended, sizeof ended);
  int status = -1;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer ended with " << status;
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof ended));
  EXPECT_GT(ended.saves, 100);
  std::printf("writer: %d saves beside the readers, the longest wait for them %.1f ms\n", ended.saves,
              static_cast<double>(ended.longest_wait_ns) / 1e6);
  // Once the writer is gone the catalogue is sound in place too.
  EXPECT_EQ(Utility(folder, "check").out, "NOTHING IS WRONG.\n");
}

}  // namespace
}  // namespace e2e
