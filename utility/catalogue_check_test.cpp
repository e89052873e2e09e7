// The check finds each kind of damage and nothing on a sound catalogue.

#include "utility/catalogue_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "catalogue/files/entry_store.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/index_engine.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

const catalogue::IndexNames kNames = *catalogue::DeriveIndexNames("GUNS.DAT");

struct Damage {
  const char* what;
  std::function<void(TestCatalogue&)> apply;
  std::vector<std::string> problems;
};

void ChangeIndex(TestCatalogue& cat, int index,
                 const std::function<void(index_engine::IndexEngine&, index_engine::IndexHandle)>& f) {
  index_engine::IndexEngine engine(cat.dos_names);
  index_engine::IndexDescription d;
  index_engine::IndexHandle h = 0;
  ASSERT_EQ(engine.OpenIndex(&h, kNames[static_cast<std::size_t>(index)], index_engine::kOpenExisting, &d),
            index_engine::IndexStatus::kDone);
  f(engine, h);
  ASSERT_EQ(engine.CloseIndex(&h), index_engine::IndexStatus::kDone);
}

CheckReport Check(TestCatalogue& cat, const CheckOptions& options = {}) {
  cat.files.OpenDataFile();
  const float tail = catalogue::ReadControl(cat.files).chain_tail;
  const double count = catalogue::ReadControl(cat.files).entry_count;
  CheckReport r = CheckCatalogue(cat.dos_names, {&cat.files.data(), "GUNS.DAT", count, tail, kNames}, options);
  cat.files.CloseAll();
  return r;
}

class CatalogueCheck : public testing::TestWithParam<Damage> {};

TEST_P(CatalogueCheck, ReportsWhatIsWrong) {
  TestCatalogue cat;
  cat.SeedIndexed();
  GetParam().apply(cat);
  const CheckReport r = Check(cat);
  EXPECT_EQ(r.Texts(), GetParam().problems);
  EXPECT_EQ(r.records, 4u);
  EXPECT_EQ(r.deleted, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, CatalogueCheck,
    testing::Values(
        Damage{"nothing", [](TestCatalogue&) {}, {}},
        Damage{"status",
               [](TestCatalogue& c) { c.ChangeRecord(2, [](auto& r) { r.status = 77; }); },
               {"ENTRY 2 HAS STATUS 77 (READ AS NO ENTRY)",
                "GUNSXX01.NDX: KEY \"PISTOL    \" OF ENTRY 2 BELONGS TO NO ENTRY",
                "GUNSXX03.NDX: KEY \"COLT      \" OF ENTRY 2 BELONGS TO NO ENTRY"}},
        Damage{"chain",
               [](TestCatalogue& c) { c.ChangeRecord(2, [](auto& r) { r.next_link = 4; }); },
               {"ENTRY 2 LINKS ON TO 4 WHICH LINKS BACK TO 3 "}},
        Damage{"chain back",  // the record after, which the pass reads ahead
               [](TestCatalogue& c) { c.ChangeRecord(3, [](auto& r) { r.prev_link = 1; }); },
               {"ENTRY 2 LINKS ON TO 3 WHICH LINKS BACK TO 1 "}},
        Damage{"chain end",
               [](TestCatalogue& c) { c.ChangeRecord(4, [](auto& r) { r.next_link = 9; }); },
               {"ENTRY 4 LINKS TO NO ENTRY (BACK 3 ON 9 )"}},
        Damage{"keys",
               [](TestCatalogue& c) {
                 ChangeIndex(c, 1, [](auto& e, auto h) {
                   ASSERT_EQ(e.DeleteKey(h, "LEVER     ", 3), index_engine::IndexStatus::kDone);
                   ASSERT_EQ(e.InsertKey(h, "SINGLE    ", 2), index_engine::IndexStatus::kDone);
                 });
               },
               {"GUNSXX02.NDX: KEY \"LEVER     \" OF ENTRY 3 IS MISSING",
                "GUNSXX02.NDX: KEY \"SINGLE    \" OF ENTRY 2 BELONGS TO NO ENTRY"}},
        Damage{"missing file",
               [](TestCatalogue& c) { std::filesystem::remove(c.folder / "GUNSXX03.NDX"); },
               {"GUNSXX03.NDX IS NOT ON THE DISK (NOT BUILT)"}},
        Damage{"another catalogue",
               [](TestCatalogue& c) {
                 TestCatalogue other;
                 other.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL"), Keyed("RIFLE", "LEVER"),
                             Keyed("SHOTGUN", "PUMP")});
                 other.files.OpenDataFile();
                 ASSERT_EQ(catalogue::InstallIndexes(other.dos_names, kNames, "GUNSHOW.DAT",
                                          catalogue::GatherIndexKeys(other.dos_names, kNames, other.files.data(), nullptr)),
                           catalogue::RebuildResult::kDone);
                 std::filesystem::copy_file(other.folder / "GUNSXX01.NDX", c.folder / "GUNSXX01.NDX",
                                            std::filesystem::copy_options::overwrite_existing);
               },
               {"GUNSXX01.NDX WAS BUILT FOR ANOTHER CATALOG: GUNSHOW.DAT:CLASSIFICATION"}}),
    [](const testing::TestParamInfo<Damage>& p) {
      std::string name = p.param.what;
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

TEST(CatalogueCheckLimits, CountsEveryProblemAndListsAFewOfEachKind) {
  TestCatalogue cat;
  std::vector<SeedEntry> entries(30, Keyed("RIFLE"));
  cat.Seed(entries);
  const CheckReport r = Check(cat);  // no index files at all
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_EQ(r.problems[0].text, "GUNSXX01.NDX IS NOT ON THE DISK (NOT BUILT)");
  EXPECT_EQ(r.Count(ProblemKind::kIndex), 3u);

  for (float n = 1; n <= 30; ++n) cat.ChangeRecord(n, [](auto& r2) { r2.status = 4; });
  const CheckReport damaged = Check(cat);
  EXPECT_EQ(damaged.problems.size(), 30u + 3u);
  EXPECT_EQ(damaged.Count(ProblemKind::kStatus), 30u);
  const std::vector<std::string> listed = ShortListing(damaged);
  ASSERT_EQ(listed.size(), kProblemsPerKind + 1 + 3);
  EXPECT_EQ(listed[0], "ENTRY 1 HAS STATUS 4 (READ AS AN ENTRY)");
  EXPECT_EQ(listed[kProblemsPerKind], "... AND 18 MORE: STATUS");
  EXPECT_EQ(listed.back(), "GUNSXX03.NDX IS NOT ON THE DISK (NOT BUILT)");
}

// Entries 1 to 40 classed EVEN or ODD by their number, with a type and a
// maker, and their indexes built.
void SeedEvenAndOdd(TestCatalogue& cat) {
  std::vector<SeedEntry> entries;
  for (int n = 1; n <= 40; ++n) entries.push_back(Keyed(n % 2 == 0 ? "EVEN" : "ODD", "BOLT", "COLT"));
  cat.Seed(entries);
  cat.BuildIndexes();
}

// The keys are compared in sorted runs: whatever the run size, keys
// missing and extra are found in key order, equal keys by entry number,
// even where the index holds equal keys out of that order (inserted last)
// or twice, and the temporary file is gone afterwards.
class CatalogueCheckRuns : public testing::TestWithParam<std::size_t> {};

TEST_P(CatalogueCheckRuns, FindKeysMissingAndExtraAcrossRuns) {
  TestCatalogue cat;
  SeedEvenAndOdd(cat);
  ChangeIndex(cat, 0, [](auto& e, auto h) {
    ASSERT_EQ(e.DeleteKey(h, "EVEN      ", 4), index_engine::IndexStatus::kDone);
    ASSERT_EQ(e.DeleteKey(h, "ODD       ", 39), index_engine::IndexStatus::kDone);
    ASSERT_EQ(e.InsertKey(h, "EVEN      ", 7), index_engine::IndexStatus::kDone);  // after EVEN 40
    ASSERT_EQ(e.InsertKey(h, "ODD       ", 1), index_engine::IndexStatus::kDone);  // a second ODD 1
    ASSERT_EQ(e.InsertKey(h, "AAA       ", 2), index_engine::IndexStatus::kDone);
    ASSERT_EQ(e.InsertKey(h, "ZZZ       ", 40), index_engine::IndexStatus::kDone);
  });
  ChangeIndex(cat, 2, [](auto& e, auto h) {
    ASSERT_EQ(e.DeleteKey(h, "COLT      ", 1), index_engine::IndexStatus::kDone);
    ASSERT_EQ(e.DeleteKey(h, "COLT      ", 40), index_engine::IndexStatus::kDone);
  });
  CheckOptions options;
  options.run_keys = GetParam();
  EXPECT_EQ(Check(cat, options).Texts(),
            (std::vector<std::string>{"GUNSXX01.NDX: KEY \"AAA       \" OF ENTRY 2 BELONGS TO NO ENTRY",
                                      "GUNSXX01.NDX: KEY \"EVEN      \" OF ENTRY 4 IS MISSING",
                                      "GUNSXX01.NDX: KEY \"EVEN      \" OF ENTRY 7 BELONGS TO NO ENTRY",
                                      "GUNSXX01.NDX: KEY \"ODD       \" OF ENTRY 1 BELONGS TO NO ENTRY",
                                      "GUNSXX01.NDX: KEY \"ODD       \" OF ENTRY 39 IS MISSING",
                                      "GUNSXX01.NDX: KEY \"ZZZ       \" OF ENTRY 40 BELONGS TO NO ENTRY",
                                      "GUNSXX03.NDX: KEY \"COLT      \" OF ENTRY 1 IS MISSING",
                                      "GUNSXX03.NDX: KEY \"COLT      \" OF ENTRY 40 IS MISSING"}));
  EXPECT_FALSE(cat.Exists(catalogue::SortFileName(kNames[0])));
}

// One key per run, a few runs per index, and everything in one run in memory.
INSTANTIATE_TEST_SUITE_P(RunSizes, CatalogueCheckRuns, testing::Values(1, 7, catalogue::kRunKeys));

// The report counts every problem but keeps only as many of each group as
// asked, while `each` is given every one in the order found.
TEST(CatalogueCheckLimits, KeepsAFewOfEachGroupAndHandsOnEvery) {
  TestCatalogue cat;
  cat.Seed(std::vector<SeedEntry>(30, Keyed("RIFLE")));
  for (float n = 1; n <= 30; ++n) cat.ChangeRecord(n, [](auto& r) { r.status = 4; });
  const CheckReport all = Check(cat);
  std::vector<std::string> each;
  CheckOptions options;
  options.keep_per_group = kProblemsPerKind;
  options.each = [&](const Problem& p) { each.push_back(p.text); };
  const CheckReport kept = Check(cat, options);
  EXPECT_EQ(each, all.Texts());
  EXPECT_EQ(kept.found, 33u);
  EXPECT_EQ(kept.problems.size(), kProblemsPerKind + 3);
  EXPECT_EQ(kept.Count(ProblemKind::kStatus), 30u);
  EXPECT_EQ(ShortListing(kept), ShortListing(all));
  EXPECT_EQ(KindSummary(kept), KindSummary(all));
}

// A failure of the disk part-way through the check, while the runs are
// written (from the data file or from an index file) or read back, comes through as the DosError and
// leaves no temporary file; the catalogue's files are untouched.
TEST(CatalogueCheckFaults, AFailedCheckLeavesNoTemporaryFile) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  SeedEvenAndOdd(cat);
  const std::vector<std::string> files = {"GUNS.DAT", "GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"};
  std::vector<catalogue::ByteVector> before;
  for (const std::string& f : files) before.push_back(cat.Load(f));
  CheckOptions options;
  options.run_keys = 5;

  faulty.Arm(1000000, EIO, platform::FaultyFileSystem::kRead);
  Check(cat, options);
  const int reads = faulty.calls_seen();  // the last ones read the runs back
  // Runs of five keys: the data file's 120 keys fill 24, so the 30th
  // write comes while an index file is walked.
  for (const auto& [kind, nth] : {std::pair{platform::FaultyFileSystem::kWrite, 3},
                                  std::pair{platform::FaultyFileSystem::kWrite, 30},
                                  std::pair{platform::FaultyFileSystem::kRead, reads - 1}}) {
    SCOPED_TRACE(kind);
    faulty.Arm(nth, EIO, kind);
    EXPECT_THROW(Check(cat, options), platform::DosError);
    faulty.Disarm();
    cat.files.CloseAll();
    EXPECT_FALSE(cat.Exists(catalogue::SortFileName(kNames[0])));
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(cat.Load(files[i]), before[i]) << files[i];
  }
}

}  // namespace
}  // namespace utility
