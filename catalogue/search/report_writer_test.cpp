/*
 * Checks the report writers byte for byte against text assembled by hand. GeneralPart, DetailPart
 * and AcquisitionPart build the expected full form piece by piece, and each test joins the pieces
 * its level should produce. Disk output is read back as a whole file; printed output is read from
 * the fake printer, either as the unfinished job or as the list of finished ones. Tests that need
 * a clean printer or counter for every case create a new ReportProgram inside their loop.
 */
#include "catalogue/search/report_writer.h"

#include <gtest/gtest.h>

#include "catalogue/search/report_test_support.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

constexpr char kDashes[] =
    "-------------------------------------------------------------------------------\r\n";

// The lines of the sample entry in the full form, by level.
std::string GeneralPart(const char* number) {
  // The number arrives with its surrounding spaces, as in " 7 ", because the report puts one space
  // on each side of it.
  return std::string("  ENTRY #: ") + number + "    CLASSIFICATION: " + W("RIFLE", 20) +
         "    TYPE: " + W("BOLT ACTION", 24) + "\r\n" +
         "    MANUFACTURER: " + W("M\xE1USER", 30) + "\r\n" +
         "    MODEL #: " + W("K98", 26) + "\r\n" +
         "    NOTE: " + W("ISSUED 1944", 60) + "\r\n" +
         "    SERIAL #: " + W("4711", 18) + "\r\n";
}
// The gap before BARREL LENGTH is a parameter because it is the one place where the printed and
// the filed entry differ: eleven spaces on the printer, twelve in the file.
std::string DetailPart(const char* gap) {
  return "      CALIBRE: " + W("8MM", 15) + gap + "BARREL LENGTH: " + W("24", 8) + "\r\n" +
         "      CHOKE: " + W("NONE", 20) + "\r\n" +
         "      STOCK/GRIP: " + W("WALNUT", 60) + "\r\n" +
         "      SIGHT TYPE: " + W("IRON", 25) + "\r\n" +
         "      SIGHT MFGR: " + W("ZEISS", 30) + "\r\n" +
         "      COMMENT: " + W("C1", 60) + "\r\n" +
         "      COMMENT: " + W("C2", 60) + "\r\n" +
         "      COMMENT: " + W("C3", 60) + "\r\n";
}
std::string AcquisitionPart() {
  return "        PURCHASED FROM: " + W("ESTATE SALE", 35) + "\r\n" +
         "        ADDRESS: " + W("MAIN ST 1", 35) + "\r\n" +
         "        PURCHASE DATE: " + W("01/02/1990", 10) + "\r\n" +
         "        PURCHASE PRICE: " + W("450", 8) + "\r\n" +
         "        CURRENT VALUE: " + W("900", 8) + "\r\n" +
         "          MISC. : " + W("GOOD", 20) + "\r\n";
}

constexpr char kTwelve[] = "            ";
constexpr char kEleven[] = "           ";

// Each test gets its own program with its own catalogue, keyboard script and printer. The line
// counter starts at 5, a value no heading sets, so a test that still finds 5 knows the count was
// left alone.
struct ReportWriterTest : ::testing::Test, ReportProgram {
  ReportWriterTest() {
    cat.state.labels[0] = "MEMO";     // the form's NOTE label; the entry report ignores it
    cat.state.labels[1] = "CALIBRE";  // labels are written at their own lengths
  }
};

TEST_F(ReportWriterTest, TheReportFileHoldsEachFormAtEachLevel) {
  struct Case {
    int level;
    int mode;
    std::string expected;
  };
  // Widths 24, 30 and 20, two separating spaces and the line end make 78 bytes. The level does not
  // change this form, so three cases share it.
  const std::string one_line = W("BOLT ACTION", 24) + " " + W("M\xE1USER", 30) + " " + W("RIFLE", 20) + "\r\n";
  const Case cases[] = {
      {LevelCollector, Disk, GeneralPart(" 7 ") + kDashes},
      {LevelAdvanced, Disk, GeneralPart(" 7 ") + DetailPart(kTwelve) + kDashes},
      {LevelLicensed, Disk, GeneralPart(" 7 ") + DetailPart(kTwelve) + AcquisitionPart() + kDashes},
      {LevelCollector, LineDisk, one_line},
      {LevelAdvanced, LineDisk, one_line},
      {LevelLicensed, LineDisk, one_line},
  };
  for (const Case& c : cases) {
    cat.state.level_code = static_cast<std::int16_t>(c.level);
    // Opening the same name again must start an empty file, since each case compares the whole
    // content with a single entry.
    cat.reports.file.Open(names, "GUN.DOC");
    WriteEntryReport(cat, c.mode, SampleEntry(7));
    EXPECT_EQ(File("GUN.DOC"), c.expected) << "level " << c.level << " mode " << c.mode;
  }
  EXPECT_EQ(cat.reports.line_counter, 5) << "the report file does not count lines";
}

// One LICENSED entry raises the count from 5 to 25, below the limit of 38, so no page break mixes
// into the expected text.
TEST_F(ReportWriterTest, ThePrinterHasTheElevenSpaceGapAndTheSameLinesOtherwise) {
  cat.state.level_code = LevelLicensed;
  WriteEntryReport(cat, Continuous, SampleEntry(12345));
  EXPECT_EQ(printer->current(),
            GeneralPart(" 12345 ") + DetailPart(kEleven) + AcquisitionPart() + kDashes);
}

// Labels can hold any byte, and a line feed or form feed sent to the printer would move the paper
// and upset the line count. Each such byte becomes one space, so the label keeps its length.
TEST_F(ReportWriterTest, ControlBytesInALabelArePrintedAsSpaces) {
  cat.state.level_code = LevelLicensed;
  cat.state.labels[1] = "CAL\nIB\fRE";
  cat.state.labels[10] = "M\rI\aSC. ";
  WriteEntryReport(cat, Continuous, SampleEntry(12345));
  std::string expected = GeneralPart(" 12345 ") + DetailPart(kEleven) + AcquisitionPart() + kDashes;
  expected.replace(expected.find("CALIBRE"), 7, "CAL IB RE");
  // The stored label is eight bytes long, including its spaces, so the replaced stretch is eight
  // bytes too and the rest of the line stays in place.
  expected.replace(expected.find("  MISC. "), 8, "M I SC. ");
  EXPECT_EQ(printer->current(), expected);
}

// Covers the heading in the report file, whose second line holds a single space where the printed
// heading has an empty line. Criteria are neither trimmed nor padded: the trailing space of "BOLT
// " and the byte 9B come out as given.
TEST_F(ReportWriterTest, TheHeadingRepeatsTheCriteriaAsTyped) {
  CriterionTexts criteria;
  criteria[static_cast<int>(EntryField::Classification)] = " RIF";  // inactive, still shown
  criteria[static_cast<int>(EntryField::Type)] = "BOLT ";
  criteria[static_cast<int>(EntryField::Comment3)] = "\x9B";
  criteria[static_cast<int>(EntryField::Misc)] = "OK";
  cat.state.level_code = LevelLicensed;
  term.Type({"Enter"});  // GUN.DOC at the report file prompt
  PrintReportHeader(cat, Disk, criteria);
  EXPECT_EQ(File("GUN.DOC"),
            "LISTING OF GUNS THAT MATCH THE FOLLOWING:\r\n"
            " \r\n"
            "  CLASSIFICATION:  RIF\r\n"
            "            TYPE: BOLT \r\n"
            "    MANUFACTURER: \r\n"
            "    MODEL NUMBER: \r\n"
            "            MEMO: \r\n"
            "   SERIAL NUMBER: \r\n"
            "   CALIBRE: \r\n"
            "   BARREL LENGTH: \r\n"
            "           CHOKE: \r\n"
            "      STOCK/GRIP: \r\n"
            "      SIGHT TYPE: \r\n"
            "      SIGHT MFGR: \r\n"
            "         COMMENT: \r\n"
            "         COMMENT: \r\n"
            "         COMMENT: \x9B\r\n"
            "  PURCHASED FROM: \r\n"
            "         ADDRESS: \r\n"
            "   PURCHASE DATE: \r\n"
            "  PURCHASE PRICE: \r\n"
            "   CURRENT VALUE: \r\n"
            "          MISC. : OK\r\n"
            "\r\n\r\n\r\n\r\n");
  EXPECT_EQ(cat.reports.line_counter, 5);
}

// Lines written and lines counted are separate columns because at LICENSED the counter stands one
// above the lines written.
TEST_F(ReportWriterTest, ThePrintedHeadingSetsTheLineCountByLevel) {
  struct Case {
    int level;
    int lines;  // written
    int counted;
  };
  for (Case c : {Case{LevelCollector, 12, 12}, Case{LevelAdvanced, 21, 21}, Case{LevelLicensed, 27, 28}}) {
    ReportProgram p;
    p.cat.state.level_code = static_cast<std::int16_t>(c.level);
    PrintReportHeader(p.cat, SingleSheet, CriterionTexts{});
    const std::string& out = p.printer->current();
    EXPECT_EQ(out.substr(0, 45), "LISTING OF GUNS THAT MATCH THE FOLLOWING:\r\n\r\n");
    std::size_t ends = 0;
    // Resumes two bytes after each match, past the whole line end, so each pair is counted once.
    for (std::size_t i = out.find("\r\n"); i != std::string::npos; i = out.find("\r\n", i + 2)) ++ends;
    EXPECT_EQ(ends, static_cast<std::size_t>(c.lines)) << c.level;
    EXPECT_EQ(p.cat.reports.line_counter, c.counted) << c.level;
  }
  ReportProgram monitor;
  PrintReportHeader(monitor.cat, Monitor, CriterionTexts{});
  EXPECT_EQ(monitor.cat.reports.line_counter, 0);
  EXPECT_TRUE(monitor.printer->current().empty());
}

// The level must be at least ADVANCED, because the key is polled only after the page-2 criteria;
// at COLLECTOR the heading would finish without looking at it.
TEST_F(ReportWriterTest, EscAfterThePageTwoCriteriaAbandonsTheReport) {
  cat.state.level_code = LevelAdvanced;
  term.Type({"Esc"});
  try {
    PrintReportHeader(cat, Continuous, CriterionTexts{});
    FAIL() << "Esc must leave the report";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, Next::Startup(StartupFrom::kBeginning));
  }
}

// The amounts fill an eleven-character mask: 1234.5 becomes three spaces and 1,234.50. The four
// spaces between the two totals come from the end of the cost mask, so they vanish when the cost
// is zero.
TEST_F(ReportWriterTest, TotalsEndTheReport) {
  struct Case {
    int mode;
    double cost, value;
    std::string expected;
  };
  const Case cases[] = {
      {Continuous, 0, 0, "\x0c\r\n"},
      {LinePrinter, 0, 1234.5, "TOTAL VALUE: $   1,234.50\x0c\r\n"},
      {SingleSheet, 450, 900, "\r\nTOTAL COST:      450.00    TOTAL VALUE: $     900.00\x0c\r\n"},
      {Disk, 450, 900, "\r\nTOTAL COST:      450.00    TOTAL VALUE: $     900.00"},
      {LineDisk, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ReportProgram p;
    p.cat.reports.file.Open(p.names, "GUN.DOC");
    WriteReportTotals(p.cat, c.mode, c.cost, c.value);
    if (IsPrinterGroup(c.mode)) {
      // A job appears in this list only once it has ended, so the check also proves that the
      // totals close it.
      ASSERT_EQ(p.printer->jobs().size(), 1u) << "the report prints as one job";
      EXPECT_EQ(p.printer->jobs()[0], c.expected);
    } else {
      EXPECT_EQ(p.File("GUN.DOC"), c.expected);
      // The totals leave the file open, so a later report can go on without a new prompt.
      EXPECT_TRUE(p.cat.reports.file.is_open());
    }
  }
}

TEST_F(ReportWriterTest, ADiskReportWithNoFileOpenAsksForOne) {
  // As a search for deleted entries does when no disk report ran before it.
  term.Type({"DELETED", "Enter"});
  // The script holds one answer, so it covers only the prompt of this first call. The size is that
  // of one 78-byte line, with no heading before it.
  WriteEntryReport(cat, LineDisk, SampleEntry(3));
  EXPECT_EQ(cat.reports.file.dos_name(), "DELETED.DOC");
  EXPECT_EQ(File("DELETED.DOC").size(), 78u);
  // The next entry goes to the same file without asking.
  WriteEntryReport(cat, LineDisk, SampleEntry(4));
  EXPECT_EQ(File("DELETED.DOC").size(), 156u);
}

}  // namespace
}  // namespace catalogue
