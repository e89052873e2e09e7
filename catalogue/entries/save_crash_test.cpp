// Saving new entries at the LICENSED level with the indexes on, killed with
// SIGKILL at random moments: a child process runs the real start-up pass
// and saves entry after entry, reporting each save that ended through a
// pipe, until the parent kills it. After every kill the catalogue must
// start, every reported entry must be whole (three records) and counted,
// and the one entry being saved must be there whole, with its keys, or not
// at all: no entry is ever half saved. The three index files must pass the
// file checker once the catalogue has started (its start writes again a
// save the kill cut short after its journal held it), hold the keys of
// every reported entry and find the last one through the search screen. A
// kill that breaks an index fails the test; the indexes are then rebuilt so
// that the runs go on and the figures printed cover all of them.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/new_entries.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/index_names.h"
#include "catalogue/indexes/index_test_support.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "catalogue/testing/catalogue_fixture.h"
#include "catalogue/testing/keys_when_waiting.h"

namespace catalogue {
namespace {

constexpr int kKills = 300;
// How long a run saves before its kill, at most, to start with: the bound
// follows the speed of the build, so that a run saves a few entries.
constexpr int kFirstLongestRunUs = 400;

// The texts entry n is saved with: its three keys are its own.
std::string Text(const char* stem, int n) { return stem + std::to_string(n); }
std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

void Put(Catalogue& cat, EntryField field, const std::string& text) {
  const FieldSlot& slot = SlotOf(field);
  for (std::size_t k = 0; k < text.size(); ++k) {
    cat.form.grid.Put(slot.grid_row, slot.first + static_cast<int>(k), static_cast<std::uint8_t>(text[k]));
  }
}

// A catalogue over the real files of `folder`. The saving child's terminal
// has no keys at all; the checking one answers the screens with keys given
// to `keys` as the program waits for them.
struct Program {
  Program(const std::string& folder, bool answers_screens)
      : names(platform::HostFileSystem(), folder),
        keys(term),
        console(answers_screens ? static_cast<platform::TerminalBackend&>(keys) : term),
        cat(console, names) {
    if (!answers_screens) term.SetIdlePollLimit(1L << 40);
  }
  bool Start() {
    ShowBanner(cat);
    return StartupPass(cat, StartupFrom::kBeginning) == Next::Screen(Step::kMainMenu) && cat.state.index_use;
  }
  // Searches the classification through the search screen from the main
  // menu and tells whether the first match shown is entry n.
  bool SearchFinds(int n) {
    keys.Type({"3", Text("C", n), "F6"});
    try {
      RunScreens(cat, Next::Screen(Step::kMainMenu));
    } catch (const platform::ScriptExhausted&) {
    }
    return cat.state.current_entry_no == static_cast<float>(n) &&
           console::VisibleRowText(cat.screen, 4).find("◄" + Padded(Text("C", n), 20) + "►") != std::string::npos;
  }
  platform::DosNames names;
  platform::FakeTerminal term;
  KeysWhenWaiting keys;
  console::Console console;
  Catalogue cat;
};

void Report(int fd, int n) {
  if (write(fd, &n, sizeof n) != sizeof n) _exit(5);
}

// The child: starts the catalogue, reports 0, then saves new entries as
// the entry screen does and reports each one whose save ended.
[[noreturn]] void SaveUntilKilled(const std::string& folder, int fd) {
  try {
    Program p(folder, false);
    if (!p.Start()) _exit(3);
    Report(fd, 0);
    Catalogue& cat = p.cat;
    cat.display.form_mode = NewEntry;
    for (;;) {
      if (!FindFreeEntryNo(cat)) _exit(4);
      const int n = static_cast<int>(cat.state.current_entry_no);
      Put(cat, EntryField::Classification, Text("C", n));
      Put(cat, EntryField::Type, Text("T", n));
      Put(cat, EntryField::Manufacturer, Text("M", n));
      Put(cat, EntryField::CaliberGauge, Text("CAL", n));
      Put(cat, EntryField::Misc, Text("MISC", n));
      (void)SaveEntry(cat);
      Report(fd, n);
    }
  } catch (...) {
    _exit(2);
  }
}

// What one run reported: 0 once started, then the entries it saved.
struct SavingRun {
  bool started = false;
  std::vector<int> saved;
};

SavingRun KillAfter(const std::string& folder, int delay_us) {
  SavingRun run;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SaveUntilKilled(folder, fds[1]);
  }
  close(fds[1]);
  int n = -1;
  if (read(fds[0], &n, sizeof n) == sizeof n && n == 0) {
    run.started = true;
    usleep(static_cast<useconds_t>(delay_us));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the saving child ended by itself, status " << status;
  while (read(fds[0], &n, sizeof n) == sizeof n) run.saved.push_back(n);
  close(fds[0]);
  return run;
}

// True when any of entry n's three records holds a byte.
bool Touched(Catalogue& cat, int n) {
  const auto f = static_cast<float>(n);
  return ReadEntryRecord(cat.files, f).status != 0 || ReadDetailRecord(cat.files, f).in_use != 0 ||
         ReadAcquisitionRecord(cat.files, f).in_use != 0;
}

const char* const kKeyStems[kIndexCount] = {"C", "T", "M"};
const char* const kIndexFiles[kIndexCount] = {"GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"};

// The entry's records hold what was saved.
void ExpectWholeRecords(Catalogue& cat, int n) {
  SCOPED_TRACE("entry " + std::to_string(n));
  const auto f = static_cast<float>(n);
  const EntryRecord r = ReadEntryRecord(cat.files, f);
  EXPECT_EQ(r.status, StatusEntry);
  EXPECT_EQ(r.classification, Padded(Text("C", n), 20));
  EXPECT_EQ(ReadDetailRecord(cat.files, f).caliber_gauge, Padded(Text("CAL", n), 15));
  EXPECT_EQ(ReadAcquisitionRecord(cat.files, f).misc, Padded(Text("MISC", n), 20));
}

// Each of the catalogue's open indexes finds the entry by its key.
bool KeysFound(Catalogue& cat, int n) {
  for (int i = 0; i < kIndexCount; ++i) {
    std::string key = Padded(Text(kKeyStems[i], n), kIndexKeyLength);
    double record = 0;
    if (cat.indexes.engine.FindKey(cat.indexes.handles[i], &key, &record,
                                   index_engine::FindMode::kExact) != index_engine::IndexStatus::kDone ||
        record != n) {
      return false;
    }
  }
  return true;
}

// The first problem the file checker finds in the three index files, or "".
std::string IndexProblem(const platform::TestFolder& dir) {
  for (const char* file : kIndexFiles) {
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(platform::HostFileSystem(), dir / file);
    if (!r.sound()) return std::string(file) + ": " + (r.problems.empty() ? "unreadable" : r.problems[0]);
  }
  return "";
}

// Makes the three index files afresh from the stored entries up to `last`,
// as a rebuild would, so that the runs go on over sound indexes.
void RebuildIndexes(const platform::TestFolder& dir, int last) {
  for (const char* file : kIndexFiles) std::filesystem::remove(dir / file);
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  MakeIndexFiles(names, "GUNS.DAT");
  CatalogueFiles files(names);
  files.OpenFilesForLevel(LevelLicensed);
  index_engine::IndexEngine engine(names);
  const IndexNames index_names = *DeriveIndexNames("GUNS.DAT");
  for (int i = 0; i < kIndexCount; ++i) {
    index_engine::IndexDescription d;
    index_engine::IndexHandle h = 0;
    ASSERT_EQ(engine.OpenIndex(&h, index_names[i], index_engine::kOpenExisting, &d),
              index_engine::IndexStatus::kDone);
    for (int n = 1; n <= last; ++n) {
      const EntryRecord r = ReadEntryRecord(files, static_cast<float>(n));
      if (r.status != StatusEntry) continue;
      ASSERT_EQ(engine.InsertKey(h, IndexKey(KeyFieldsOf(r)[i]), n), index_engine::IndexStatus::kDone);
    }
    ASSERT_EQ(engine.CloseIndex(&h), index_engine::IndexStatus::kDone);
  }
  files.CloseAll();
}

TEST(SaveCrash, KillsAtRandomMomentsLoseNoEndedSave) {
  // An empty LICENSED catalogue with its three index files, the switch on.
  const CatalogueFixture setup(FixtureOptions().Level(LevelLicensed).Indexes());
  const platform::TestFolder& dir = setup.dir;
  std::mt19937 random(20261222);
  int longest_run_us = kFirstLongestRunUs;
  std::set<int> whole;  // every entry a run reported saved
  int highest = 0;      // the highest entry number with any record
  int in_flight_whole = 0, in_flight_partial = 0, in_flight_untouched = 0;
  int index_faults = 0;  // kills after which an index was unsound or missed an ended save's key
  std::string first_index_fault;

  for (int k = 0; k < kKills && !HasFailure(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    const SavingRun run =
        KillAfter(dir.path(), std::uniform_int_distribution<int>(0, longest_run_us)(random));
    if (run.saved.size() < 3) longest_run_us = std::min(longest_run_us * 5 / 4, 20000);
    if (run.saved.size() > 12) longest_run_us = std::max(longest_run_us * 4 / 5, 50);
    ASSERT_TRUE(run.started) << "the child could not start the catalogue";
    whole.insert(run.saved.begin(), run.saved.end());

    std::string index_fault;
    {
      Program p(dir.path(), true);
      ASSERT_TRUE(p.Start()) << console::VisiblePageText(p.cat.screen);
      index_fault = IndexProblem(dir);
      if (!whole.empty()) {
        EXPECT_GE(p.cat.state.entry_total, *whole.rbegin()) << "not counted";
      }
      for (int n : run.saved) {
        ExpectWholeRecords(p.cat, n);
        if (index_fault.empty() && !KeysFound(p.cat, n)) {
          index_fault = "the keys of entry " + std::to_string(n) + " are missing";
        }
      }
      // The last entry saved is found by an indexed search on the screen.
      if (index_fault.empty() && !run.saved.empty() && !p.SearchFinds(run.saved.back())) {
        index_fault = "the search did not find entry " + std::to_string(run.saved.back()) + ":\n" +
                      console::VisiblePageText(p.cat.screen);
      }

      // Past what earlier runs left, only this run's entries and the one it
      // was saving when killed have records.
      const int from = run.saved.empty() ? highest : run.saved.back();
      std::vector<int> others;
      for (int n = highest + 1; n <= from + 2; ++n) {
        if (Touched(p.cat, n) && !whole.count(n)) others.push_back(n);
      }
      ASSERT_LE(others.size(), 1u) << "more than the one entry being saved is incomplete";
      if (others.empty()) {
        ++in_flight_untouched;
      } else if (others[0] > from + 1) {
        FAIL() << "an entry past the one being saved has records";
      } else {
        const EntryRecord r = ReadEntryRecord(p.cat.files, static_cast<float>(others[0]));
        const bool all = r.status == StatusEntry &&
                         ReadAcquisitionRecord(p.cat.files, static_cast<float>(others[0])).in_use != 0;
        ++(all ? in_flight_whole : in_flight_partial);
        if (all) {
          ExpectWholeRecords(p.cat, others[0]);
          if (index_fault.empty()) {
            EXPECT_TRUE(KeysFound(p.cat, others[0])) << "entry " << others[0] << " is saved without its keys";
          }
          EXPECT_GE(p.cat.state.entry_total, others[0]) << "not counted";
        }
      }
      highest = std::max({highest, from, others.empty() ? 0 : others[0]});
    }
    if (!index_fault.empty()) {
      ++index_faults;
      if (first_index_fault.empty()) {
        first_index_fault = "kill " + std::to_string(k + 1) + ": " + index_fault;
      }
      RebuildIndexes(dir, highest);
    }
  }

  // Every entry whose save ended, from every run, is still whole and found
  // by its keys.
  Program p(dir.path(), true);
  ASSERT_TRUE(p.Start());
  for (int n : whole) {
    ExpectWholeRecords(p.cat, n);
    if (!KeysFound(p.cat, n)) {
      ++index_faults;
      if (first_index_fault.empty()) {
        first_index_fault = "the end: the keys of entry " + std::to_string(n) + " are missing";
      }
    }
  }
  std::printf("%d kills, %zu entries saved whole; the entry being saved at the kill: %d had all "
              "its records, %d only some, %d none yet; %d kills left an index unsound\n",
              kKills, whole.size(), in_flight_whole, in_flight_partial, in_flight_untouched,
              index_faults);
  EXPECT_EQ(index_faults, 0) << "index files unsound after a kill, first at " << first_index_fault;
  EXPECT_EQ(in_flight_partial, 0) << "entries left half saved";
}

}  // namespace
}  // namespace catalogue
