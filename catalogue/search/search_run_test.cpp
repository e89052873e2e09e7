// The search from the search screen, run headless through the whole
// program on seeded catalogues: the scan, its matches on the screen and in
// the report file, the search for deleted entries and the totals.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/search/alphabetical_listing.h"
#include "catalogue/search/output_mode.h"
#include "catalogue/search/report_output.h"
#include "catalogue/search/search_run.h"
#include "catalogue/search/search_test_support.h"

namespace catalogue {
namespace {

using F = EntryField;

// Queues a key n times; the program takes each when it waits.
void Press(SearchProgram& p, std::string_view key, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) p.keys.Type({key});
}

TEST(SequentialSearch, ShowsEachMatchOnceAndTotalsTheShownOnes) {
  SearchProgram p(LevelLicensed);
  p.StartToMenu();
  const std::vector<int> expected = p.ExpectedMatches({{F::Type, "BOLT"}, {F::Manufacturer, "COLT"}});
  ASSERT_EQ(p.RunWith({"3", "Down", "BOLT", "Down", "COLT", "F6"}), std::nullopt);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(p.cat.state.current_entry_no, expected.front());
  EXPECT_EQ(p.Bytes(6).substr(6, 24), SeedEntry(expected.front())[F::Type]);
  EXPECT_EQ(p.Bytes(25).substr(0, 19), " F1 - SEARCH AGAIN ");


  // The same search again, stepped with F1 past the last match.
  SearchProgram q(LevelLicensed);
  q.StartToMenu();
  q.keys.Type({"3", "Down", "BOLT", "Down", "COLT", "F6"});
  Press(q, "F1", expected.size());
  ASSERT_EQ(q.RunWith({}), std::nullopt);
  double value = 0;
  for (int i : expected) value += 25 * i;
  EXPECT_EQ(q.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  EXPECT_EQ(q.Bytes(19).substr(47, 25), console::NumberMask("TOTAL VALUE: $#######,.##", value));
  EXPECT_EQ(q.Bytes(20).substr(47, 16), "Push any key... ");
}

// A link put where the report file goes is refused and named on the
// error screen; what it points to keeps its bytes.
TEST(SequentialSearch, AReportFileThatIsALinkIsRefused) {
  SearchProgram p(LevelLicensed);
  std::ofstream(p.dir / "victim") << "precious";
  std::filesystem::create_symlink("victim", p.dir / "PUMPS.DOC");
  p.StartToMenu();
  ASSERT_EQ(p.RunWith({"3", "Down", "PUMP", "F2", "F2", "F2", "F2", "F2", "F6", "PUMPS", "Enter"}),
            std::nullopt);
  const auto row = [&](int r) {
    std::string text = p.Bytes(r);
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(3), "ERROR CODE:  75");
  EXPECT_EQ(row(5), "REFUSED: " + p.dir / "PUMPS.DOC" + ": it is a symbolic link");
  EXPECT_EQ(row(8), "THE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST.");
  EXPECT_EQ(p.File("victim"), "precious");
}

TEST(SequentialSearch, LaterPagesAreTestedByLevelAndMatchesComeInEntryOrder) {
  struct Case {
    int level;
    std::vector<std::string_view> keys;  // after the type criterion ACTION
    std::vector<std::pair<F, std::string>> criteria;
  };
  const Case cases[] = {
      {LevelCollector, {}, {{F::Type, "ACTION"}}},
      // Comment1 is the seventh field of page 2.
      {LevelAdvanced, {"PgDn", "Down", "Down", "Down", "Down", "Down", "Down", "C1 2"},
       {{F::Type, "ACTION"}, {F::Comment1, "C1 2"}}},
      // Up from the first field of page 3 reaches Misc, its last.
      {LevelLicensed, {"PgDn", "PgDn", "Up", "MISC 1"}, {{F::Type, "ACTION"}, {F::Misc, "MISC 1"}}},
  };
  for (const Case& c : cases) {
    SearchProgram p(c.level);
    p.StartToMenu();
    // F2 three times: DISK; Enter at the file prompt takes GUN.DOC.
    p.keys.Type({"3", "F2", "F2", "F2", "Down", "ACTION"});
    for (std::string_view k : c.keys) p.keys.Type({k});
    ASSERT_EQ(p.RunWith({"F6", "Enter"}), std::nullopt);
    EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND") << c.level;
    EXPECT_EQ(ReportedNumbers(p.File("GUN.DOC")), p.ExpectedMatches(c.criteria)) << c.level;
  }
}

TEST(SequentialSearch, DiskReportHoldsTheHeadingEveryMatchAndTheTotals) {
  SearchProgram p(LevelLicensed);
  p.StartToMenu();
  // F2 five times: LINE - DSK; the report file is asked for and named.
  ASSERT_EQ(p.RunWith({"3", "Down", "PUMP", "F2", "F2", "F2", "F2", "F2", "F6", "PUMPS", "Enter"}),
            std::nullopt);
  EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  const std::vector<int> expected = p.ExpectedMatches({{F::Type, "PUMP"}});
  std::string lines;
  double cost = 0, value = 0;
  for (int i : expected) {
    const CatalogueEntry e = SeedEntry(i);
    lines += e[F::Type] + " " + e[F::Manufacturer] + " " + e[F::Classification] + "\r\n";
    cost += 10 * i;
    value += 25 * i;
  }
  const std::string report = p.File("PUMPS.DOC");
  ASSERT_FALSE(report.empty());
  const std::string tail = lines + "\r\n" + console::NumberMask("TOTAL COST: #######,.##    ", cost) +
                           console::NumberMask("TOTAL VALUE: $#######,.##", value);
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_EQ(report.substr(0, 43), "LISTING OF GUNS THAT MATCH THE FOLLOWING:\r\n");
  EXPECT_NE(report.find("            TYPE: PUMP\r\n"), std::string::npos);
}

TEST(SequentialSearch, DeletedEntriesOnlyComeFromF7WhateverTheCriteria) {
  SearchProgram p(LevelCollector);
  p.StartToMenu();
  // DISK; no report file is open yet, so F7 asks for one.
  // Then a normal search over the same catalogue: no deleted entry.
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "PUMP", "F7", "DELETED", "Enter", "x",
                       "F2", "F2", "F2", "Down", "PUMP", "F6", "Enter"}),
            std::nullopt);
  std::vector<int> deleted;
  for (int i = 7; i <= p.entry_count; i += 7) deleted.push_back(i);
  EXPECT_EQ(ReportedNumbers(p.File("DELETED.DOC")), deleted);
  EXPECT_EQ(ReportedNumbers(p.File("GUN.DOC")), p.ExpectedMatches({{F::Type, "PUMP"}}));
}

TEST(SequentialSearch, WithoutCriteriaTheHeadingIsWrittenAndNoEntryShown) {
  SearchProgram p(LevelCollector);
  p.StartToMenu();
  // F2: CONTINUOUS, to the printer.
  ASSERT_EQ(p.RunWith({"3", "F2", "F6"}), std::nullopt);
  EXPECT_EQ(p.Bytes(14).substr(47, 21), "ENTER THE INFORMATION");
  EXPECT_EQ(p.Bytes(25).substr(20, 10), "MONITOR   ");
  const std::string printed = p.printer->current() + (p.printer->jobs().empty() ? "" : p.printer->jobs().back());
  EXPECT_EQ(printed.substr(0, 43), "LISTING OF GUNS THAT MATCH THE FOLLOWING:\r\n");
  EXPECT_EQ(printed.find("  ENTRY #:"), std::string::npos);
}

// A printed report that ends early is still a print job of its own: the
// spooler prints it then, and the next report does not run into it.
TEST(SequentialSearch, APrintedSearchWithoutCriteriaIsAJobOfItsOwn) {
  SearchProgram p(LevelCollector);
  p.StartToMenu();
  // F6 to the printer without criteria; then F3 to the printer, entries 1
  // to 1, and the END OF LISTING key.
  ASSERT_EQ(p.RunWith({"3", "F2", "F6", "F2", "F3", "1", "Enter", "1", "Enter", "x"}),
            std::nullopt);
  EXPECT_EQ(p.Bytes(14).substr(47, 21), "ENTER THE INFORMATION");
  ASSERT_EQ(p.printer->jobs().size(), 2U) << p.printer->current();
  EXPECT_EQ(p.printer->jobs()[0].substr(0, 43), "LISTING OF GUNS THAT MATCH THE FOLLOWING:\r\n");
  EXPECT_EQ(p.printer->jobs()[0].find("  ENTRY #:"), std::string::npos);
  EXPECT_EQ(p.printer->jobs()[1].substr(0, 14), "  ENTRY #:  1 ");
  EXPECT_EQ(p.printer->current(), "");
}

TEST(SequentialSearch, APrintedScanLeftWithF9OrEscEndsItsJob) {
  struct Case {
    const char* key;
    Next leads_to;
  };
  for (const Case& c : {Case{"F9", Next::Search(SearchFrom::kFresh)},
                        Case{"Esc", Next::Startup(StartupFrom::kBeginning)}}) {
    SCOPED_TRACE(c.key);
    SearchProgram p(LevelCollector);
    p.StartToMenu();
    p.cat.display.form_mode = SearchMatch;
    p.cat.search.output_mode = Continuous;
    p.cat.search.criteria[static_cast<std::size_t>(F::Type)] = {"NOTHING LIKE IT", true};
    PrintLine(p.cat, "HEADING");
    p.term.Type({c.key});
    try {
      (void)SequentialScan(p.cat);
      ADD_FAILURE() << "the scan did not stop";
    } catch (const Transfer& t) {
      EXPECT_EQ(t.next, c.leads_to);
      EXPECT_EQ(p.RunWith({}, t.next), std::nullopt);
    }
    EXPECT_EQ(p.printer->jobs(), std::vector<std::string>{"HEADING\r\n"});
    EXPECT_EQ(p.printer->current(), "");
  }
}

TEST(SequentialSearch, AnEmptyCatalogueFinishesAtOnce) {
  SearchProgram p(LevelLicensed, 0);
  p.StartToMenu();
  ASSERT_EQ(p.RunWith({"3", "SOMETHING", "F6"}), std::nullopt);
  EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  EXPECT_EQ(p.Bytes(19).substr(47, 25), console::NumberMask("TOTAL VALUE: $#######,.##", 0));
}

// The scan started directly, with keys typed ahead of it.
struct ScanWithKeys : ::testing::Test {
  ScanWithKeys() : p(LevelCollector) {}
  void SetUp() override {
    p.StartToMenu();
    p.cat.display.form_mode = SearchMatch;
    p.cat.search.output_mode = 1;
  }
  void Criterion(F field, std::string text) {
    p.cat.search.criteria[static_cast<std::size_t>(field)] = {std::move(text), true};
  }
  SearchProgram p;
};

TEST_F(ScanWithKeys, F8PausesAndExaminesTheSameEntryAgain) {
  Criterion(F::ModelNo, "M-1 ");  // entry 1 only
  p.term.Type({"F8", "x"});
  EXPECT_EQ(SequentialScan(p.cat), (Next::Match(MatchFrom::kFound)));
  EXPECT_EQ(p.cat.search.candidate_no, 1);
  EXPECT_EQ(p.Bytes(25).substr(24, 16), std::string(16, ' '));
}

TEST_F(ScanWithKeys, F9EndsTheScanAtTheSearchScreenAndEscAtTheStartupPass) {
  Criterion(F::Type, "NOTHING LIKE IT");
  p.term.Type({"F9"});
  try {
    (void)SequentialScan(p.cat);
    ADD_FAILURE() << "the scan did not stop";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, (Next::Search(SearchFrom::kFresh)));
    EXPECT_EQ(p.cat.search.scan_no, 1);
  }
  p.term.Type({"Esc"});
  try {
    (void)SequentialScan(p.cat);
    ADD_FAILURE() << "the scan did not stop";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, Next::Startup(StartupFrom::kBeginning));
  }
}

// The scan reads its records ahead, a block at a time; what it tests must
// still be what the files hold when each entry is tested. Entry 1 is read,
// the window filled; entry 2 is then changed, and the scan must see the
// change when it reaches entry 2.
struct ReadAheadScan : ::testing::Test {
  ReadAheadScan() : p(LevelLicensed) {
    p.StartToMenu();
    p.cat.files.OpenFilesForLevel(LevelLicensed);
    p.cat.display.form_mode = SearchMatch;
    p.cat.search.source = SearchSource::kSequential;
    p.cat.search.criteria[static_cast<std::size_t>(F::Misc)] = {"CHANGED", true};
    first = std::vector<std::uint8_t>(EntryBytesAhead(p.cat.files, 1).begin(),
                                      EntryBytesAhead(p.cat.files, 1).end());
    (void)AcquisitionBytesAhead(p.cat.files, 1);
  }
  CandidateResult TestEntry(float n) {
    EntryBytes bytes{};
    std::ranges::copy(EntryBytesAhead(p.cat.files, n), bytes.begin());
    return TestCandidate(p.cat, n, bytes);
  }
  AcquisitionRecord Changed() const {
    AcquisitionRecord a;
    PutAcquisitionFields(SeedEntry(2), &a);
    a.misc = "CHANGED";
    a.in_use = kRecordInUse;
    return a;
  }
  SearchProgram p;
  std::vector<std::uint8_t> first;
};

TEST_F(ReadAheadScan, AWriteThroughTheCataloguesFilesIsSeenByTheNextEntry) {
  WriteAcquisitionRecord(p.cat.files, 2, Changed());
  EXPECT_EQ(TestEntry(2), CandidateResult::kMatch);
  // A write through the control file, on the same channel, counts as well.
  platform::RecordFile outside;
  outside.Open(p.names, "GUNS.DA3", kAcquisitionRecordLength);
  outside.Write(3, EncodeAcquisitionRecord(Changed()));
  WriteChainTail(p.cat.files, 36);
  EXPECT_EQ(TestEntry(3), CandidateResult::kMatch);
}

TEST_F(ReadAheadScan, AnF8PauseReadsAfreshWhatAnotherHandleWroteMeanwhile) {
  platform::RecordFile outside;
  outside.Open(p.names, "GUNS.DA3", kAcquisitionRecordLength);
  outside.Write(2, EncodeAcquisitionRecord(Changed()));
  p.term.Type({"F8", "x"});
  EntryBytes entry1{};
  std::ranges::copy(first, entry1.begin());
  EXPECT_EQ(TestCandidate(p.cat, 1, entry1), CandidateResult::kNoMatch);
  EXPECT_EQ(TestEntry(2), CandidateResult::kMatch);
}

TEST_F(ReadAheadScan, LeavingTheScanLetsGoOfTheWindow) {
  // The scan shows entry 1 and leaves; another handle changes entry 2; the
  // search goes on with F1 and finds it.
  p.cat.search.criteria = {};
  p.cat.search.criteria[static_cast<std::size_t>(F::Misc)] = {"MISC 1 ", true};
  p.cat.search.output_mode = 1;
  ASSERT_EQ(SequentialScan(p.cat), (Next::Match(MatchFrom::kFound)));
  platform::RecordFile outside;
  outside.Open(p.names, "GUNS.DA3", kAcquisitionRecordLength);
  AcquisitionRecord a = Changed();
  a.misc = "MISC 1 AGAIN";
  outside.Write(2, EncodeAcquisitionRecord(a));
  p.keys.Type({"x"});
  EXPECT_EQ(SearchAgain(p.cat, 1), (Next::Match(MatchFrom::kFound)));
  EXPECT_EQ(p.cat.search.candidate_no, 2);
}

// The load of a printed match polls for Esc; an F9 or F8 it takes is the
// search's, whose next poll acts on it. (The x goes to the match's own
// poll before the load.)
TEST_F(ScanWithKeys, AnF9OrF8TheLoadOfAPrintedMatchTookReachesTheSearch) {
  Criterion(F::ModelNo, "M-");  // every stored entry
  p.cat.search.output_mode = Continuous;
  p.term.Type({"x", "F9"});
  try {
    (void)SequentialScan(p.cat);
    ADD_FAILURE() << "the scan did not stop";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, (Next::Search(SearchFrom::kFresh)));
  }
  EXPECT_EQ(ReportedNumbers(p.printer->current()), std::vector<int>{1});

  p.cat.search.scan_no = 0;
  p.term.Type({"x", "F8"});
  EXPECT_THROW((void)RunFromCandidate(p.cat, EntryBytes{}), platform::ScriptExhausted);
  EXPECT_EQ(p.Bytes(25).substr(24, 16), "Push any key... ");
  EXPECT_EQ(p.cat.search.candidate_no, 2);
}

TEST(AlphabeticalListing, AnF9TheLoadOfAPrintedEntryTookEndsTheListing) {
  SearchProgram p(LevelCollector, 12);
  p.MakeIndexes();
  p.StartToMenu();
  p.keys.Type({"3", "F2", "F4"});
  // At the choice of the index: F1, then x for the listing's poll and F9
  // for the load's.
  p.keys.Then([&p] { p.term.Type({"F1", "x", "F9"}); });
  ASSERT_EQ(p.RunWith({}), std::nullopt);
  EXPECT_EQ(p.Bytes(14).substr(47, 21), "ENTER THE INFORMATION");
  EXPECT_EQ(ReportedNumbers(p.printer->jobs().at(0)).size(), 1u);
}

TEST_F(ScanWithKeys, AFailingStepOfTheListingEndsItWithTheCode) {
  // A handle that names no open index answers 104 at the next step.
  p.cat.search.source = SearchSource::kListing;
  p.cat.search.working_handle = 25;
  p.keys.Type({"x"});
  EXPECT_EQ(NextListingEntry(p.cat), Next::Screen(Step::kMainMenu));
  EXPECT_EQ(p.Bytes(19).substr(0, 56), "CAN'T FIND ANY OTHER MATCHING ENTRY IN INDEX.  CODE: 104");
}

}  // namespace
}  // namespace catalogue
