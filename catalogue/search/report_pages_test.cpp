// Page control of printed reports, counted on a capturing printer.
#include <gtest/gtest.h>

#include <vector>

#include "catalogue/search/report_output.h"
#include "catalogue/search/report_test_support.h"
#include "catalogue/search/report_writer.h"
#include "catalogue/console/screen_text.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// Entries on each page of printed bytes: pages end with a form feed, and
// each full entry ends with its dash line, each one-line entry with its
// line end.
std::vector<int> EntriesPerPage(const std::string& bytes, bool one_line) {
  std::vector<int> pages{0};
  // The last criterion's line end and the heading's four empty lines.
  const std::string heading_end = "\r\n\r\n\r\n\r\n\r\n";
  std::size_t at = bytes.find(heading_end);
  at = at == std::string::npos ? 0 : at + heading_end.size();
  const std::string entry_end = one_line ? "\r\n" : std::string(79, '-') + "\r\n";
  while (at < bytes.size()) {
    if (bytes.compare(at, 3, "\x0c\r\n") == 0) {
      pages.push_back(0);
      at += 3;
      continue;
    }
    std::size_t end = bytes.find(entry_end, at);
    if (end == std::string::npos) break;
    ++pages.back();
    at = end + entry_end.size();
  }
  return pages;
}

TEST(ReportPagesTest, APageEndsAfterTheEntryThatReachesTheLimit) {
  struct Case {
    int level;
    int mode;
    int first_page, later_pages;
  };
  const Case cases[] = {
      {LevelCollector, Continuous, 8, 10},  {LevelAdvanced, Continuous, 2, 4},
      {LevelLicensed, Continuous, 1, 2},    {LevelCollector, LinePrinter, 44, 56},
      {LevelAdvanced, LinePrinter, 35, 56}, {LevelLicensed, LinePrinter, 28, 56},
  };
  for (const Case& c : cases) {
    ReportProgram p;
    p.cat.state.level_code = static_cast<std::int16_t>(c.level);
    PrintReportHeader(p.cat, c.mode, CriterionTexts{});
    // Two later pages and one entry more.
    const int entries = c.first_page + 2 * c.later_pages + 1;
    for (int n = 1; n <= entries; ++n) WriteEntryReport(p.cat, c.mode, SampleEntry(static_cast<float>(n)));
    WriteReportTotals(p.cat, c.mode, 0, 0);
    ASSERT_EQ(p.printer->jobs().size(), 1u);
    // The totals' own form feed ends the last page.
    EXPECT_EQ(EntriesPerPage(p.printer->jobs()[0], IsOneLineForm(c.mode)),
              (std::vector<int>{c.first_page, c.later_pages, c.later_pages, 1, 0}))
        << "level " << c.level << " mode " << c.mode;
  }
}

// Records, at the end of each print job, what row 21 showed.
class WatchingPrinter final : public platform::Printer {
 public:
  explicit WatchingPrinter(const console::Screen& screen) : screen_(screen) {}
  void Send(std::string_view bytes) override { current_ += bytes; }
  void EndJob() override {
    jobs.push_back(current_);
    current_.clear();
    row21_at_end.push_back(console::VisibleRowText(screen_, 21));
  }
  std::vector<std::string> jobs;
  std::vector<std::string> row21_at_end;

 private:
  const console::Screen& screen_;
  std::string current_;
};

TEST(ReportPagesTest, EachSingleSheetPrintsBeforeTheNewSheetPrompt) {
  ReportProgram p;
  auto watching = std::make_unique<WatchingPrinter>(p.cat.screen);
  WatchingPrinter& printer = *watching;
  p.cat.reports.printer = std::move(watching);
  p.cat.state.level_code = LevelLicensed;
  PrintReportHeader(p.cat, SingleSheet, CriterionTexts{});
  p.term.Type({"x"});
  WriteEntryReport(p.cat, SingleSheet, SampleEntry(1));  // ends the first page
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].substr(printer.jobs[0].size() - 3), "\x0c\r\n");
  EXPECT_EQ(printer.row21_at_end[0], "") << "the page is printed before the prompt is shown";
  EXPECT_EQ(p.term.PendingKeys(), 0u) << "the prompt waits for a key";
  EXPECT_EQ(console::VisibleRowText(p.cat.screen, 21), "");
  EXPECT_EQ(console::VisibleRowText(p.cat.screen, 22), "");
  EXPECT_EQ(p.cat.reports.line_counter, 0);

  p.term.Type({"y"});
  WriteEntryReport(p.cat, SingleSheet, SampleEntry(2));
  WriteEntryReport(p.cat, SingleSheet, SampleEntry(3));  // a later page holds two
  ASSERT_EQ(printer.jobs.size(), 2u);
  WriteReportTotals(p.cat, SingleSheet, 0, 0);
  EXPECT_EQ(printer.jobs.size(), 3u);
}

TEST(ReportPagesTest, TheSingleSheetPromptIsShownWhileItWaits) {
  ReportProgram p;
  p.cat.state.level_code = LevelLicensed;
  p.cat.reports.line_counter = 30;
  p.term.SetIdlePollLimit(1);
  EXPECT_THROW(WriteEntryReport(p.cat, SingleSheet, SampleEntry(1)), platform::ScriptExhausted);
  EXPECT_EQ(console::VisibleRowText(p.cat.screen, 21), "Put a new sheet of page in the printer.");
  EXPECT_EQ(console::VisibleRowText(p.cat.screen, 22), "Push any key to continue...");
}

TEST(ReportPagesTest, ContinuousPaperIsOneJobAndAnInterruptedOneEndsAtTheNextHeading) {
  ReportProgram p;
  PrintReportHeader(p.cat, Continuous, CriterionTexts{});
  for (int n = 1; n <= 9; ++n) WriteEntryReport(p.cat, Continuous, SampleEntry(static_cast<float>(n)));
  EXPECT_TRUE(p.printer->jobs().empty()) << "continuous paper breaks pages inside one job";
  // The report was left (Esc) before its totals: the next report is a job of its own.
  PrintReportHeader(p.cat, LinePrinter, CriterionTexts{});
  ASSERT_EQ(p.printer->jobs().size(), 1u);
  EXPECT_EQ(EntriesPerPage(p.printer->jobs()[0], false), (std::vector<int>{8, 1}));
  FinishReport(p.cat);
  EXPECT_EQ(p.printer->jobs().size(), 2u);
  FinishReport(p.cat);
  EXPECT_EQ(p.printer->jobs().size(), 2u) << "no empty job";
}

TEST(ReportPagesTest, AfterThePaperPromptTheInterruptedLineIsPrintedOnce) {
  ReportProgram p;
  p.cat.state.level_code = LevelCollector;
  PrintReportHeader(p.cat, LinePrinter, CriterionTexts{});
  WriteEntryReport(p.cat, LinePrinter, SampleEntry(1));
  p.printer->FailNextSends(platform::kErrOutOfPaper);
  // The prompt drops two pending keys before it waits for one.
  p.term.Type({"a", "b", "x"});
  WriteEntryReport(p.cat, LinePrinter, SampleEntry(2));
  WriteEntryReport(p.cat, LinePrinter, SampleEntry(3));
  EXPECT_EQ(p.term.PendingKeys(), 0u);
  EXPECT_EQ(EntriesPerPage(p.printer->current(), true), (std::vector<int>{3}));
  EXPECT_EQ(p.cat.reports.line_counter, 15);
}

}  // namespace
}  // namespace catalogue
