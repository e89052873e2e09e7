// The check finds each kind of damage and nothing on a sound catalogue.

#include "utility/catalogue_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "catalogue/files/entry_store.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/index_engine.h"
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

CheckReport Check(TestCatalogue& cat) {
  cat.files.OpenDataFile();
  const float tail = catalogue::ReadControl(cat.files).chain_tail;
  const double count = catalogue::ReadControl(cat.files).entry_count;
  CheckReport r = CheckCatalogue(cat.dos_names, {&cat.files.data(), "GUNS.DAT", count, tail, kNames});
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

}  // namespace
}  // namespace utility
