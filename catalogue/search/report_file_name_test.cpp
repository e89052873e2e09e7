#include "catalogue/search/report_file_name.h"

#include <gtest/gtest.h>

#include "catalogue/console/screen_text.h"
#include "catalogue/search/report_test_support.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

TEST(ReportFileNameTest, TypedLinesGiveNamesOrAreRefused) {
  struct Case {
    const char* typed;
    const char* name;  // nullptr: refused, asked again
  };
  const Case cases[] = {
      {"", "GUN.DOC"},
      {"A", "A.DOC"},
      {"ABCDEFGH", "ABCDEFGH.DOC"},
      {"ABCDEFGHI", nullptr},
      {"B:ABCDEFGH", "B:ABCDEFGH.DOC"},
      {"B:ABCDEFGHI", nullptr},
      {"B:", "B:.DOC"},
      {"AB:CDEFGHI", nullptr},  // a colon elsewhere is no drive prefix
      {"REPORT.TXT", nullptr},
      {"REPORT.", nullptr},
      {".", nullptr},
      {"lower", "lower.DOC"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = ReportFileName(c.typed);
    if (c.name == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.typed;
    } else {
      EXPECT_EQ(got.value_or("(refused)"), c.name) << c.typed;
    }
  }
}

// The prompt is written over form page 1, which the search screen has
// drawn already, so showing it again afterwards is only a page switch.
struct AskTest : ::testing::Test, ReportProgram {
  AskTest() {
    cat.screen.SetPages(1, 1);
    cat.display.page_drawn[1] = true;
    cat.display.form_page = 2;
  }
  std::string Row(int r) { return console::VisibleRowText(cat.screen, r); }
};

TEST_F(AskTest, RefusedNamesAreAskedAgainUntilOneIsOpened) {
  std::ofstream(dir / "GUN.DOC") << "an older report";
  term.Type({"REP.TXT", "Enter", "ABCDEFGHI", "Enter", "Enter"});
  AskReportFileName(cat);
  EXPECT_EQ(term.PendingKeys(), 0u);
  EXPECT_EQ(cat.reports.file.dos_name(), "GUN.DOC");
  EXPECT_EQ(File("GUN.DOC"), "") << "the older report is replaced";
  EXPECT_EQ(Row(10), std::string(49, ' ') + "Enter drive and file name to");
  EXPECT_EQ(Row(11), std::string(49, ' ') + "use for this report:")
      << "the echo of a refused name is blanked";
  EXPECT_EQ(Row(13), std::string(49, ' ') + "File name: GUN.DOC accepted.");
  EXPECT_EQ(cat.display.form_page, 1);
}

// The rules apply to the line as typed, also past the ten characters that
// row 11 shows: the echo never runs into row 12.
TEST_F(AskTest, LongLinesAreRefusedWhole) {
  term.Type({"B:ABCDEFGHI", "Enter", "B:ABCDEFGH.TXT", "Enter", "ABCDEFGHIJK", "Backspace",
             "Enter", "B:ABCDEFGH", "Enter"});
  AskReportFileName(cat);
  EXPECT_EQ(term.PendingKeys(), 0u);
  EXPECT_EQ(cat.reports.file.dos_name(), "B:ABCDEFGH.DOC");
  EXPECT_EQ(Row(11), std::string(49, ' ') + "use for this report: B:ABCDEFGH");
  EXPECT_EQ(Row(12), "");
}

// The confirmation of a long name ends at the end of row 13 instead of
// wrapping into row 14, and a shorter one after it leaves nothing behind.
TEST_F(AskTest, LongNamesAreConfirmedWithinTheirRow) {
  term.Type({"B:ABCDEFGH", "Enter"});
  AskReportFileName(cat);
  EXPECT_EQ(Row(13), std::string(45, ' ') + "File name: B:ABCDEFGH.DOC accepted.");
  EXPECT_EQ(Row(14), "");
  term.Type({"ABCDEFG", "Enter"});
  AskReportFileName(cat);
  EXPECT_EQ(Row(13), std::string(48, ' ') + "File name: ABCDEFG.DOC accepted.");
  term.Type({"A", "Enter"});
  AskReportFileName(cat);
  EXPECT_EQ(Row(13), std::string(49, ' ') + "File name: A.DOC accepted.");
}

TEST_F(AskTest, ANewReportFileClosesTheLastAndADrivePrefixIsFollowed) {
  term.Type({"FIRST", "Enter"});
  AskReportFileName(cat);
  cat.reports.file.WriteLine("first report");
  term.Type({"B:REP", "Enter"});
  AskReportFileName(cat);
  cat.reports.file.WriteLine("second report");
  EXPECT_EQ(File("FIRST.DOC"), "first report\r\n");
  EXPECT_EQ(File("drive-b/REP.DOC"), "second report\r\n");
  EXPECT_EQ(Row(13), std::string(49, ' ') + "File name: B:REP.DOC accepted.");
}

// Esc and F10 give a name of the control character 27, a bad file name.
TEST_F(AskTest, EscIsABadNameAndADriveWithoutDiskIsAnError) {
  for (const char* esc : {"Esc", "F10"}) {
    SCOPED_TRACE(esc);
    term.Type({"ABC", esc});
    try {
      AskReportFileName(cat);
      FAIL() << "a name of Esc must fail";
    } catch (const platform::DosError& e) {
      EXPECT_EQ(e.number, platform::kErrBadFileName);
    }
    EXPECT_EQ(term.PendingKeys(), 0u);
  }
  term.Type({"C:REPORT", "Enter"});
  try {
    AskReportFileName(cat);
    FAIL() << "a drive with no disk must fail";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDiskNotReady);
  }
  EXPECT_FALSE(cat.reports.file.is_open());
}

}  // namespace
}  // namespace catalogue
