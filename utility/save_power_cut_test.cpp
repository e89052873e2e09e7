// A power cut at any moment of the catalogue program's saves, at each user
// level with the indexes on: a new entry that fills a leaf of every index,
// one that splits them, leaving the new entries (the count's save and the
// flush of the main menu), an edited entry whose keys move, and an entry
// deleted and then taken back by saving it again. The saves are recorded once; then every state a
// cut at each moment can leave is laid out (all of them where there are
// few, else a seeded sample), both programs start on it, UTILITY's check
// must find nothing, and the catalogue's files must be as they were before
// the save the cut came in or as that save left them: never a mix, and the
// save whole once it had returned.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/console/keyboard.h"
#include "catalogue/testing/keys_when_waiting.h"
#include "platform/power_cut_file_system.h"
#include "utility/index_switch.h"
#include "utility/power_cut_test_support.h"

namespace utility {
namespace {

namespace fs = std::filesystem;
using catalogue::Next;
using catalogue::Step;

constexpr int kSeeded = 24;  // one key short of a full leaf in each index

// The catalogue program over the power-cut file system, run through its
// screens with keys that arrive as it waits for them.
struct SavingProgram {
  SavingProgram(platform::FileSystem& fs, const std::string& folder)
      : names(fs, folder, [](char) { return std::string(); }), keys(term), console(keys), cat(console, names) {
    term.SetIdlePollLimit(1L << 40);
  }
  // Types the keys and runs the screens from `from` until the program waits
  // for a key the script does not have.
  void Run(std::initializer_list<std::string_view> typed, Next from) {
    keys.Type(typed);
    try {
      ASSERT_TRUE(catalogue::RunScreens(cat, from).IsEnd() == false) << "the program ended";
    } catch (const platform::ScriptExhausted&) {
    }
  }
  platform::DosNames names;
  platform::FakeTerminal term;
  catalogue::KeysWhenWaiting keys;
  console::Console console;
  catalogue::Catalogue cat;
};

// One step of the recording: the keys, where the screens take them up, and
// the moments of the power-cut file system it spans.
struct Step_ {
  const char* what;
  std::vector<std::string_view> keys;
  Next from;
};

struct SaveRecording {
  explicit SaveRecording(int level) {
    std::vector<SeedEntry> seeded;
    for (int i = 0; i < kSeeded; ++i) {
      const std::string n = std::to_string(10 + i);
      seeded.push_back(Keyed("C" + n, "T" + n, "M" + n));
    }
    source.Seed(seeded);
    source.BuildIndexes();
    source.files.OpenControl();
    catalogue::WriteLevelCode(source.files, static_cast<std::int16_t>(level));
    Session s(source.dos_names);
    LoadCatalogue(s);
    WriteIndexSwitch(s, true);
    s.files.CloseAll();
    source.files.CloseAll();
  }

  // Runs the steps over the power-cut file system, one after the other,
  // noting the moments each spans and the files it leaves.
  void Record(const std::vector<Step_>& steps) {
    cuts.emplace(platform::HostFileSystem(), source.folder.path());
    SavingProgram p(*cuts, source.folder.path());
    catalogue::ShowBanner(p.cat);
    ASSERT_EQ(catalogue::StartupPass(p.cat, catalogue::StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
    p.Run({}, Next::Screen(Step::kMainMenu));
    snapshots.push_back(CatalogueFilesIn(source.folder.path()));
    ends.push_back(cuts->moments());
    for (const Step_& s : steps) {
      for (std::string_view k : s.keys) p.keys.Type({k});
      p.Run({}, s.from);
      snapshots.push_back(CatalogueFilesIn(source.folder.path()));
      ends.push_back(cuts->moments());
      EXPECT_GT(ends.back(), ends[ends.size() - 2]) << s.what << " wrote nothing";
    }
    catalogue::CloseEverything(p.cat);
  }

  // Every cut: the files after both programs started must be those before
  // the step the cut came in or after it, and after it once it returned.
  void JudgeEveryCut(std::uint64_t all_up_to, int samples) {
    std::mt19937_64 rng(platform::PowerCutSeed());
    std::size_t states = 0;
    for (std::size_t m = 1; m <= ends.back(); ++m) {
      std::size_t k = 0;  // the step the cut comes in: ends[k - 1] < m <= ends[k]
      while (ends[k] < m) ++k;
      const platform::PowerCut cut = cuts->CutAt(m);
      platform::VisitStates(cut, all_up_to, samples, rng, [&](const platform::CutState& s) {
        ++states;
        catalogue::TestProgram p;
        cut.LayOut(s, p.dir.path());
        const std::string state = "moment " + std::to_string(m) + ": " + cut.Describe(s);
        StartCatalogueProgram(p, state);
        EXPECT_EQ(StartUtilityAndCheck(p.dir.path(), state), std::set<std::string>{}) << state;
        EXPECT_FALSE(fs::exists(p.dir / "GUNSXX.SAV")) << state;
        const PowerCutFiles files = CatalogueFilesIn(p.dir.path());
        const bool returned = m == ends[k];
        const bool as_after = files == snapshots[k];
        const bool as_before = k > 0 && files == snapshots[k - 1];
        EXPECT_TRUE(as_after || (!returned && as_before))
            << (returned ? "the step had returned; " : "") << "from after it "
            << Differing(files, snapshots[k]) << (k > 0 ? "; from before it " + Differing(files, snapshots[k - 1]) : "")
            << "\n" << state;
      });
      if (testing::Test::HasFailure()) break;
    }
    std::printf("%zu moments, %zu states\n", ends.back(), states);
  }

  TestCatalogue source;
  std::optional<platform::PowerCutFileSystem> cuts;
  std::vector<PowerCutFiles> snapshots;  // after the start, then after each step
  std::vector<std::size_t> ends;         // the moment each of them ended at
};

// The saves, with the fields of the level's pages typed too.
std::vector<Step_> Saves(int level) {
  const auto entry = [level](const char* c, const char* t, const char* m) {
    std::vector<std::string_view> k = {c, "Enter", t, "Enter", m};
    if (catalogue::UsesDetailFile(level)) k.insert(k.end(), {"PgDn", "9MM"});
    if (catalogue::UsesAcquisitionFile(level)) k.insert(k.end(), {"PgDn", "DEALER"});
    k.push_back("F5");
    return k;
  };
  std::vector<std::string_view> first = {"1"};
  for (std::string_view k : entry("NEWA", "NEWT", "NEWM")) first.push_back(k);
  return {
      {"a new entry filling a leaf", first, Next::Screen(Step::kMainMenu)},
      {"a new entry splitting the leaves", entry("NEWB", "ZT", "AM"), Next::Screen(Step::kNewEntryCycle)},
      {"leaving the new entries", {"F10"}, Next::Screen(Step::kNewEntryCycle)},
      {"an edited entry", {"2", "3", "Enter", "EDITED", "Enter", "Z", "F5"}, Next::Screen(Step::kMainMenu)},
      {"an entry deleted", {"5", "Enter", "F4"}, Next::Screen(Step::kEditEntry)},
      {"the entry saved again, so taken back", {"5", "Enter", "F5"}, Next::Screen(Step::kEditEntry)},
  };
}

class SavePowerCut : public testing::TestWithParam<int> {};

TEST_P(SavePowerCut, EverySaveIsThereWholeOrNotAtAll) {
  // Thousands of states are laid out and started on: in memory where the
  // machine has a folder there, since their syncs then cost nothing.
  if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
  SaveRecording r(GetParam());
  r.Record(Saves(GetParam()));
  ASSERT_FALSE(HasFailure());
  r.JudgeEveryCut(64, 80);
}

INSTANTIATE_TEST_SUITE_P(Levels, SavePowerCut,
                         testing::Values(catalogue::LevelCollector, catalogue::LevelAdvanced,
                                         catalogue::LevelLicensed),
                         [](const testing::TestParamInfo<int>& level) {
                           return std::string(catalogue::LevelName(level.param));
                         });

}  // namespace
}  // namespace utility
