// The repair mends what the check finds: a table of damaged catalogues,
// each checked, repaired and checked again; what the repaired records
// hold; and a repair cut short by the disk, run again.

#include "utility/catalogue_repair.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_store.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "utility/load_catalogue.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

// Loads the catalogue first because CheckSessionCatalogue takes the entry count and chain end from
// s.loaded. After a repair this makes the check judge what was stored. The files are closed again,
// so a caller must load before it repairs.
CheckReport CheckNow(Session& s) {
  LoadCatalogue(s);
  CheckReport r = CheckSessionCatalogue(s);
  s.files.CloseAll();
  return r;
}

// One row of the table: `apply` damages a freshly seeded and indexed catalogue before a session
// opens it, and `plan` is compared part by part with what PlanRepair returns.
struct Damage {
  const char* what;
  std::function<void(TestCatalogue&)> apply;
  RepairPlan plan;  // what the check's problems call for
};

// Stores the count's bytes as given, also one the catalogue would not write.
void SetCount(TestCatalogue& c, double n) {
  c.files.OpenControl();
  std::array<std::uint8_t, catalogue::kControlRecordLength> record{};
  // The whole record is read first so that the bytes around the count go back unchanged; only the
  // eight from offset 2 are replaced.
  c.files.third().Read(1, record);
  catalogue::PutDouble(std::span(record).subspan(2, 8), n);
  c.files.third().Write(1, record);
  c.files.CloseAll();
}

// GoogleTest finds this by the argument's type and prints the row's name instead of the raw bytes
// of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class CatalogueRepair : public testing::TestWithParam<Damage> {};

TEST_P(CatalogueRepair, MendsWhatTheCheckFound) {
  TestCatalogue cat;
  cat.SeedIndexed();
  GetParam().apply(cat);
  Session s(cat.dos_names);
  const CheckReport before = CheckNow(s);
  // A damage the check misses would give an empty plan, and the second check would then pass
  // without proving anything.
  ASSERT_FALSE(before.problems.empty());
  const RepairPlan plan = PlanRepair(before);
  const RepairPlan& want = GetParam().plan;
  EXPECT_EQ(plan.statuses, want.statuses);
  EXPECT_EQ(plan.chain, want.chain);
  EXPECT_EQ(plan.count, want.count);
  EXPECT_EQ(plan.indexes, want.indexes);

  LoadCatalogue(s);
  RepairCatalogue(s, plan);
  s.files.CloseAll();
  EXPECT_EQ(CheckNow(s).Texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Damages, CatalogueRepair,
    testing::Values(
        Damage{"statuses",
               [](TestCatalogue& c) {
                 // Status 5 is read as an entry and becomes 2, while 77 is not and becomes 9. Both
                 // records stay in use, so chain and count still hold.
                 c.ChangeRecord(1, [](auto& r) { r.status = 5; });
                 c.ChangeRecord(2, [](auto& r) { r.status = 77; });
               },
               {.statuses = true, .indexes = true}},
        Damage{"status_in_use_read_as_no_entry",
               [](TestCatalogue& c) { c.ChangeRecord(4, [](auto& r) { r.status = 11; }); },
               {.statuses = true, .indexes = true}},
        // Made 9, a record past the count and outside the chain joins both.
        Damage{"status_read_as_no_entry_past_the_count",
               [](TestCatalogue& c) { c.ChangeRecord(5, [](auto& r) { r.status = 8224; }); },
               {.statuses = true, .chain = true, .count = true, .indexes = true}},
        Damage{"links",
               [](TestCatalogue& c) {
                 c.ChangeRecord(2, [](auto& r) { r.next_link = 4; });
                 // With record 2 skipping to 4 and record 3 holding no links, the relinking must
                 // restore 2 to 3, 3 back to 2 and 3 to 4.
                 c.ChangeRecord(3, [](auto& r) { r.prev_link = 0, r.next_link = 0; });
               },
               {.chain = true}},
        Damage{"chain_end",
               [](TestCatalogue& c) {
                 // Only the control file is wrong here: the links still run to record 4, so the
                 // chain end 2 alone calls for the chain part.
                 catalogue::WriteChainTail(c.files, 2);
                 c.files.CloseAll();
               },
               {.chain = true}},
        Damage{"entry_count", [](TestCatalogue& c) { SetCount(c, 2); }, {.count = true}},
        Damage{"entry_count_unreadable", [](TestCatalogue& c) { SetCount(c, -1e9); }, {.count = true}},
        Damage{"index_keys",
               [](TestCatalogue& c) { c.ChangeRecord(1, [](auto& r) { r.type = "LEVER"; }); },
               {.indexes = true}},
        Damage{"index_file_missing_and_garbled",
               [](TestCatalogue& c) {
                 std::filesystem::remove(c.folder / "GUNSXX01.NDX");
                 c.Store("GUNSXX02.NDX", catalogue::ByteVector(1024, 0x7f));
               },
               {.indexes = true}},
        Damage{"everything_at_once",
               [](TestCatalogue& c) {
                 c.ChangeRecord(1, [](auto& r) { r.status = 3; });
                 c.ChangeRecord(2, [](auto& r) { r.next_link = 9; });
                 // The last record in use is 4, so a count of 1 is too low.
                 SetCount(c, 1);
                 std::filesystem::remove(c.folder / "GUNSXX03.NDX");
               },
               {.statuses = true, .chain = true, .count = true, .indexes = true}}),
    [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.what); });

TEST(CatalogueRepairRecords, HoldWhatTheCatalogueReadsAndAChainInNumberOrder) {
  TestCatalogue cat;
  cat.SeedIndexed();
  cat.ChangeRecord(1, [](auto& r) { r.status = 12; });  // in use, read as no entry
  cat.ChangeRecord(4, [](auto& r) { r.status = 6; });   // read as an entry
  cat.ChangeRecord(2, [](auto& r) { r.next_link = 7; });
  SetCount(cat, 1);
  Session s(cat.dos_names);
  const RepairPlan plan = PlanRepair(CheckNow(s));
  ASSERT_TRUE(plan.statuses && plan.chain && plan.count);
  LoadCatalogue(s);
  const RepairResult result = RepairCatalogue(s, plan);
  // Record 1 goes from 12 to 9 and record 4 from 6 to 2; the statuses of records 2 and 3 are
  // already known ones and are not counted.
  EXPECT_EQ(result.statuses_set, 2u);
  EXPECT_EQ(result.entry_count, 4.0);

  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  struct Expected {
    float n;
    int status;
    float prev, next;
  };
  // Deleted records stay in the chain. The first record in use links back to 1, here itself, and
  // the last links on to itself.
  for (const Expected& e : {Expected{1, 9, 1, 2}, Expected{2, 2, 1, 3}, Expected{3, 9, 2, 4},
                            Expected{4, 2, 3, 4}}) {
    const catalogue::EntryRecord r = catalogue::ReadEntryRecord(cat.files, e.n);
    EXPECT_EQ(r.status, e.status) << e.n;
    EXPECT_EQ(r.prev_link, e.prev) << e.n;
    EXPECT_EQ(r.next_link, e.next) << e.n;
  }
  const catalogue::ControlData control = catalogue::ReadControl(cat.files);
  EXPECT_EQ(control.entry_count, 4);
  EXPECT_EQ(control.chain_tail, 4);
  cat.files.CloseAll();
}

TEST(CatalogueRepairRecords, ARepairCutShortByTheDiskCanBeRunAgain) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.SeedIndexed();
  cat.ChangeRecord(1, [](auto& r) { r.status = 3; });
  cat.ChangeRecord(3, [](auto& r) { r.next_link = 1; });
  SetCount(cat, 1);
  Session s(cat.dos_names);
  // Turn n lets the repair fail at its nth write, so the cut moves one write further each time
  // until a repair gets through.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    const RepairPlan plan = PlanRepair(CheckNow(s));
    LoadCatalogue(s);
    // Armed only after loading, so that the count starts with the repair's own writes.
    faulty.Arm(n, ENOSPC, platform::FaultyFileSystem::kWrite);
    bool failed = false;
    try {
      RepairCatalogue(s, plan);
    } catch (const platform::DosError& e) {
      EXPECT_EQ(e.number, platform::kErrDiskFull);
      failed = true;
    }
    // Disarmed before the files are closed, so that neither the closing nor the second repair
    // meets the fault.
    faulty.Disarm();
    s.files.CloseAll();
    // No failure means the repair needed fewer than n writes, so a cut at each of them has been
    // tried.
    if (!failed) break;
    LoadCatalogue(s);
    // The plan is made anew from what the cut left behind: if record 1 was already written with
    // status 2, that status is no longer a problem.
    RepairCatalogue(s, PlanRepair(CheckSessionCatalogue(s)));
    s.files.CloseAll();
    ASSERT_EQ(CheckNow(s).Texts(), std::vector<std::string>{});
    // Damage it again for the next write.
    cat.ChangeRecord(1, [](auto& r) { r.status = 3; });
    // This is the same damage as before the loop, so each turn cuts the same repair.
    cat.ChangeRecord(3, [](auto& r) { r.next_link = 1; });
    SetCount(cat, 1);
  }
}

}  // namespace
}  // namespace utility
