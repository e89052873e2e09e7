// The valuation report compared with the expected file for a small
// catalogue (labels, amounts with cents, CP437 characters turned into
// UTF-8, deleted and empty records left out), the report without serial
// numbers on the printer and the order of the groups; the PDF document read
// back through poppler's tools (texts, pages, the chart's pixels).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/entry_store.h"
#include "platform/dos_errors.h"
#include "utility/label_records.h"
#include "utility/load_catalogue.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"
#include "utility/valuation_pdf.h"
#include "utility/valuation_report.h"

namespace utility {
namespace {

// These tests write a small catalogue to disk, drive the utility by scripted keys or call the
// report code directly, and compare what comes out with known text. SeedValuedCatalogue must run
// before the TestRun that reads its files. The text report is checked as a whole file, as a
// printer job and by its order of groups. The PDF tests pass the finished file to poppler's
// programs, whose output comes back through Output as text or as a grey image, and they are
// skipped where those programs are not installed.
struct Purchase {
  float number;
  std::string from, address, date, price, value, misc;
};

// Six records: stored entries 1, 2, 5 and 6 (6 without purchase record),
// 3 deleted with a price that must not count, 4 empty.
void SeedValuedCatalogue(TestCatalogue& cat) {
  // A hex escape takes in every hex digit that follows, so these names work only because L and M
  // are not hex digits. A letter from A to F straight after the escape would need a split string.
  cat.Seed({SeedEntry{"RIFLE", "BOLT ACTION", "MAUSER, OBERNDORF", "98K", "", "X1"},
            SeedEntry{"PISTOL", "SEMI", "COLT", "1911", "", "12345"},
            Keyed("RIFLE", "BOLT ACTION", "", catalogue::StatusDeleted),
            Keyed("GONE", "", "", catalogue::StatusEmpty),
            Keyed("RIFLE", "LEVER", "H\x8eMMERLI"),
            Keyed("", "SHOTGUN", "H\x82LIX ARMS")});
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  // Two labels differ from the defaults, so the expected file shows that the report takes its
  // labels from the catalogue: CALIBRE stands before the value of the detail record, INSURED
  // before the misc text.
  labels[1] = "CALIBRE";
  labels[10] = "INSURED";
  WriteFieldLabels(cat.files, labels);
  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  catalogue::DetailRecord d;
  d.caliber_gauge = "8MM";
  catalogue::WriteDetailRecord(cat.files, 1, d);
  cat.files.UseAcquisitionFile();
  // The amounts are typed text, as a user may have left them. Leading blanks are skipped, "1,250"
  // counts as 1.00 because reading stops at the comma, and "N/A" counts as 0.00. The two \xb2
  // bytes come out as blanks and \xe1 as ß.
  for (const Purchase& p : std::vector<Purchase>{
           {1, "SMITH & SONS", "1 MAIN ST", "01/02/1990", "  450.50", "1200", "\xb2\xb2 KEPT \xe1"},
           {2, "", "", "", "1,250", "N/A", ""},
           {3, "", "", "", "999", "999", ""},
           {5, "", "", "", "99.99", "80", ""}}) {
    catalogue::AcquisitionRecord a;
    a.purch_from = p.from;
    a.address = p.address;
    a.purch_date = p.date;
    a.purch_price = p.price;
    a.current_value = p.value;
    a.misc = p.misc;
    catalogue::WriteAcquisitionRecord(cat.files, p.number, a);
  }
  cat.files.CloseAll();
}

// The raw string below has bare line feeds while the report ends its lines with CR LF. The text
// passed in must hold no CR of its own, or it would be doubled.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(ValuationReport, WritesTheExpectedFile) {
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  // Menu item 5, subtotals per classification, serial numbers included, to a file; Enter takes the
  // offered name GUNS.VAL. The lower-case y also shows that the answer is taken in either case.
  run.term.Type({"5", "1", "y", "1", "Enter"});
  // The run ends by running out of keys, so this exception is the normal end and comes after the
  // report has been written.
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);

  const catalogue::ByteVector file = cat.Load("GUNS.VAL");
  // The RIFLE subtotal is 450.50 + 99.99 = 550.49, and its gain 1,280.00 - 550.49 = 729.51. The
  // grand total adds the 1.00 of entry 2, giving 551.49 and 728.51. The 999 of deleted entry 3
  // would show in both if it were counted.
  EXPECT_EQ(std::string(file.begin(), file.end()), WithCrLf(R"(VALUATION REPORT FOR INSURANCE
═══════════════════════════════════════════════════════════════════════════════
         CATALOG: GUNS
            DATE: 12/31/1999
   SUBTOTALS PER: CLASSIFICATION
  SERIAL NUMBERS: INCLUDED

CLASSIFICATION: (NONE)
═══════════════════════════════════════════════════════════════════════════════
         ENTRY #: 6
  CLASSIFICATION:
            TYPE: SHOTGUN
    MANUFACTURER: HéLIX ARMS
       MODEL NO.:
      SERIAL NO.:
         CALIBRE:
     PURCH. FROM:
         ADDRESS:
     PURCH. DATE:
    PURCH. PRICE: $              0.00
   CURRENT VALUE: $              0.00
    GAIN OR LOSS: $              0.00
         INSURED:
───────────────────────────────────────────────────────────────────────────────
SUBTOTAL, CLASSIFICATION: (NONE)
         ENTRIES: 1
    PURCH. PRICE: $              0.00
   CURRENT VALUE: $              0.00
    GAIN OR LOSS: $              0.00

CLASSIFICATION: PISTOL
═══════════════════════════════════════════════════════════════════════════════
         ENTRY #: 2
  CLASSIFICATION: PISTOL
            TYPE: SEMI
    MANUFACTURER: COLT
       MODEL NO.: 1911
      SERIAL NO.: 12345
         CALIBRE:
     PURCH. FROM:
         ADDRESS:
     PURCH. DATE:
    PURCH. PRICE: $              1.00
   CURRENT VALUE: $              0.00
    GAIN OR LOSS: $             -1.00
         INSURED:
───────────────────────────────────────────────────────────────────────────────
SUBTOTAL, CLASSIFICATION: PISTOL
         ENTRIES: 1
    PURCH. PRICE: $              1.00
   CURRENT VALUE: $              0.00
    GAIN OR LOSS: $             -1.00

CLASSIFICATION: RIFLE
═══════════════════════════════════════════════════════════════════════════════
         ENTRY #: 1
  CLASSIFICATION: RIFLE
            TYPE: BOLT ACTION
    MANUFACTURER: MAUSER, OBERNDORF
       MODEL NO.: 98K
      SERIAL NO.: X1
         CALIBRE: 8MM
     PURCH. FROM: SMITH & SONS
         ADDRESS: 1 MAIN ST
     PURCH. DATE: 01/02/1990
    PURCH. PRICE: $            450.50
   CURRENT VALUE: $          1,200.00
    GAIN OR LOSS: $            749.50
         INSURED:    KEPT ß
───────────────────────────────────────────────────────────────────────────────
         ENTRY #: 5
  CLASSIFICATION: RIFLE
            TYPE: LEVER
    MANUFACTURER: HÄMMERLI
       MODEL NO.:
      SERIAL NO.:
         CALIBRE:
     PURCH. FROM:
         ADDRESS:
     PURCH. DATE:
    PURCH. PRICE: $             99.99
   CURRENT VALUE: $             80.00
    GAIN OR LOSS: $            -19.99
         INSURED:
───────────────────────────────────────────────────────────────────────────────
SUBTOTAL, CLASSIFICATION: RIFLE
         ENTRIES: 2
    PURCH. PRICE: $            550.49
   CURRENT VALUE: $          1,280.00
    GAIN OR LOSS: $            729.51

═══════════════════════════════════════════════════════════════════════════════
GRAND TOTAL
         ENTRIES: 4
    PURCH. PRICE: $            551.49
   CURRENT VALUE: $          1,280.00
    GAIN OR LOSS: $            728.51
)"));
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 14), "Entries in the report: 4");
}

TEST(ValuationReport, ToThePrinterWithoutSerialNumbers) {
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  auto printer = std::make_unique<platform::CapturingPrinter>();
  // The reference is taken before the pointer moves into the utility, which leaves the local
  // pointer empty. It stays usable as long as run.u keeps this printer.
  platform::CapturingPrinter& printed = *printer;
  run.u.printer = std::move(printer);
  // No Enter at the end: a printed report asks for no file name.
  run.term.Type({"5", "3", "n", "2"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);

  ASSERT_EQ(printed.jobs().size(), 1u);
  const std::string& job = printed.jobs()[0];
  EXPECT_NE(job.find("  SERIAL NUMBERS: LEFT OUT\r\n"), std::string::npos);
  EXPECT_NE(job.find("   SUBTOTALS PER: MANUFACTURER\r\n"), std::string::npos);
  // Both the label and the numbers themselves must be gone, since the report without serial
  // numbers is meant to be shared.
  EXPECT_EQ(job.find("SERIAL NO."), std::string::npos);
  EXPECT_EQ(job.find("X1"), std::string::npos);
  EXPECT_EQ(job.find("12345"), std::string::npos);
  // Grouping by manufacturer leaves the grand total at 728.51. The form feed after the last line
  // ends the page.
  EXPECT_TRUE(job.ends_with("GAIN OR LOSS: $            728.51\r\n\f\r\n"));
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 14), "Entries in the report: 4");
}

TEST(ValuationReport, APrinterFailureIsReportedAndNothingIsWritten) {
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  auto printer = std::make_unique<platform::CapturingPrinter>();
  // The failure has to be set up before the printer is handed over in the next line.
  printer->FailNextSends(platform::kErrDeviceFault);
  run.u.printer = std::move(printer);
  run.term.Type({"5", "1", "y", "2"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 3), "ERROR CODE:  25");
  EXPECT_FALSE(cat.Exists("GUNS.VAL"));
}

// The group headings in order, each with the numbers of its entries.
std::string GroupsOf(const std::string& report, const std::string& group_name) {
  // Each turn steps past one CR LF and looks at the line that follows, so the title on the first
  // line is never examined and a last line without CR LF is ignored. For two groups the result
  // reads like " | PISTOL 2 | RIFLE 1 5".
  std::string groups;
  std::size_t at = 0;
  while ((at = report.find("\r\n", at)) != std::string::npos) {
    at += 2;
    const std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string line = report.substr(at, end - at);
    // Only headings start at the left edge with the group's name; the same label inside an entry
    // is indented, and subtotal lines start with SUBTOTAL. The blank after the colon is kept as
    // the separator.
    if (line.starts_with(group_name + ": ")) groups += " |" + line.substr(group_name.size() + 1);
    // The prefix is 18 characters long, nine blanks and "ENTRY #: ", so what remains is the bare
    // number.
    if (line.starts_with("         ENTRY #: ")) groups += " " + line.substr(18);
  }
  return groups;
}

TEST(ValuationReport, SortsGroupsByTheirBytesAndEntriesByNumber) {
  struct Seed {
    float number;
    const char* classification;
    const char* type;
    const char* manufacturer;
    std::int16_t status;
  };
  // Added out of number order; é is byte 130 and Ä byte 142 in CP437 (in
  // Unicode Ä comes first). Entry 3 is deleted.
  const Seed seeds[] = {{5, "RIFLE", "BOLT", "COLT", 2},     {4, "", "LEVER", "H\x82LIX", 2},
                        {3, "RIFLE", "BOLT", "H\x82LIX", 9}, {2, "PISTOL", "SEMI", "COLT", 2},
                        {1, "RIFLE", "BOLT", "H\x8eMMERLI", 2}};
  // Entry 5 is added before entry 1 but must follow it within RIFLE and COLT. Entry 3 must appear
  // under no grouping.
  const struct {
    Grouping grouping;
    const char* name;
    const char* groups;
  } cases[] = {
      {Grouping::kClassification, "CLASSIFICATION", " | (NONE) 4 | PISTOL 2 | RIFLE 1 5"},
      {Grouping::kType, "TYPE", " | BOLT 1 5 | LEVER 4 | SEMI 2"},
      {Grouping::kManufacturer, "MANUFACTURER", " | COLT 2 5 | HéLIX 4 | HÄMMERLI 1"},
  };
  for (const auto& c : cases) {
    // A new report for each grouping, because Add collects entries in the report it is called on.
    ValuationReport report(catalogue::DefaultFieldLabels(), ValuationOptions{c.grouping, true});
    for (const Seed& s : seeds) {
      catalogue::CatalogueEntry e;
      e.number = s.number;
      e.status = s.status;
      // Padding must not split or rename a group: entry 4's classification becomes three blanks
      // and still has to land under (NONE).
      e[catalogue::EntryField::Classification] = std::string(s.classification) + "   ";
      e[catalogue::EntryField::Type] = s.type;
      e[catalogue::EntryField::Manufacturer] = std::string(s.manufacturer) + " ";
      report.Add(e);
    }
    EXPECT_EQ(GroupsOf(report.Text("GUNS", "12/31/1999"), c.name), c.groups) << c.name;
  }
}

bool HavePoppler() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1 && "
                     "command -v pdftoppm >/dev/null 2>&1") == 0;
}
// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself.
#define REQUIRE_POPPLER()                                                \
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdftoppm) not installed"

// What a command writes to its standard output.
std::string Output(const platform::TestFolder& folder, const std::string& command) {
  // Every call overwrites the same output.txt, so the text is read back before the next command
  // runs. The quotes let the folder's path contain blanks, but not a single quote.
  const std::filesystem::path out = std::filesystem::path(folder.path()) / "output.txt";
  EXPECT_EQ(std::system((command + " > '" + out.string() + "' 2>/dev/null").c_str()), 0) << command;
  std::ifstream in(out, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A last page of 0 means up to the end of the document. The closing "-" sends the text to standard
// output, where Output catches it.
std::string PdfText(const platform::TestFolder& f, const std::string& pdf, int first = 1, int last = 0) {
  std::string range = " -f " + std::to_string(first);
  if (last > 0) range += " -l " + std::to_string(last);
  return Output(f, "pdftotext -layout" + range + " '" + pdf + "' -");
}

int PdfPages(const platform::TestFolder& f, const std::string& pdf) {
  const std::string info = Output(f, "pdfinfo '" + pdf + "'");
  // "Pages:" is six characters long and atoi skips the blanks after it. Without that line the
  // result is -1, which matches no expected count.
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Page 1 at 72 pixels per inch (a pixel a point), grey: a PGM image.
struct Grey {
  // Pixels lie row by row from the top, 0 for black up to the maximum for white. A width of 0
  // marks an image that could not be read, so callers check it before using at, which does not
  // check its range.
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Grey FirstPage(const platform::TestFolder& f, const std::string& pdf) {
  const std::string pgm = Output(f, "pdftoppm -r 72 -gray -f 1 -l 1 '" + pdf + "'");
  Grey g;
  int max = 0, used = 0;
  // %n stores how many characters the header took and is not counted in sscanf's result, hence 3
  // and not 4.
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &max, &used) != 3) return g;
  // Exactly one whitespace byte separates the header from the pixels, hence the + 1.
  g.pixels.assign(pgm.begin() + used + 1, pgm.end());
  if (g.pixels.size() != static_cast<std::size_t>(g.width * g.height)) g.width = g.height = 0;
  return g;
}

// The dark pixels on the row across the chart's bars, from the bars' left.
int DarkAcrossTheFirstBar(const Grey& g) {
  int dark = 0;
  // On a letter page 792 pixels wide this looks at x from 200 to 641, 442 pixels. An image of
  // width 0 gives no turns and the result 0.
  for (int x = 200; x < g.width - 150; ++x) dark += g.at(x, 105) < 160 ? 1 : 0;
  return dark;
}

TEST(ValuationPdf, HoldsTheEntriesTotalsAndChartOfTheTextReport) {
  REQUIRE_POPPLER();
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  run.term.Type({"5", "1", "n", "3", "Enter"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const std::string pdf = cat.folder / "GUNS.PDF";
  ASSERT_TRUE(cat.Exists("GUNS.PDF"));

  const std::string text = PdfText(cat.folder, pdf);
  // Answering N for a PDF keeps the serial number's place and masks it with asterisks, where the
  // text report leaves the line out.
  for (const char* shown : {"VALUATION REPORT FOR INSURANCE", "CATALOG: GUNS", "DATE: 12/31/1999",
                            "SUBTOTALS PER CLASSIFICATION", "SERIAL NUMBERS: MASKED",
                            "CURRENT VALUE PER CLASSIFICATION", "CALIBRE", "HÄMMERLI",
                            "HéLIX ARMS", "MAUSER, OBERNDORF", "01/02/1990", "$450.50",
                            "$1,200.00", "$749.50", "CLASSIFICATION: RIFLE", "CLASSIFICATION: (NONE)",
                            "SUBTOTAL, RIFLE: 2 ENTRIES", "GRAND TOTAL: 4 ENTRIES", "$551.49",
                            "$1,280.00", "$728.51", "*****", "PAGE 1 OF 1"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  EXPECT_EQ(text.find("12345"), std::string::npos);
  EXPECT_EQ(text.find("X1"), std::string::npos);
  EXPECT_EQ(PdfPages(cat.folder, pdf), 1);
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 14), "Entries in the report: 4");

  // The largest group's bar runs the chart's width.
  const Grey page = FirstPage(cat.folder, pdf);
  ASSERT_GT(page.width, 0);
  // RIFLE is the only group with a current value above zero, so its bar is the longest.
  EXPECT_GT(DarkAcrossTheFirstBar(page), page.width / 2);
}

TEST(ValuationPdf, AnEmptyCatalogueSaysSoOnOnePageWithoutBars) {
  REQUIRE_POPPLER();
  TestCatalogue cat;
  TestRun run(cat.dos_names);
  // The report is called directly here and not through the menu, so the test loads the catalogue
  // itself.
  LoadCatalogue(run.u);
  const std::string pdf = cat.folder / "EMPTY.PDF";
  ValuationOptions options{Grouping::kType, true, true};
  options.paper = platform::Paper::kLetter;
  EXPECT_EQ(WriteValuationReport(run.u, options, pdf).entries, 0u);

  const std::string text = PdfText(cat.folder, pdf);
  EXPECT_NE(text.find("THE CATALOG HOLDS NO STORED ENTRIES."), std::string::npos) << text;
  EXPECT_NE(text.find("GRAND TOTAL: 0 ENTRIES"), std::string::npos) << text;
  EXPECT_EQ(PdfPages(cat.folder, pdf), 1);
  EXPECT_NE(Output(cat.folder, "pdfinfo '" + pdf + "'").find("792 x 612 pts (letter)"), std::string::npos);
  const Grey page = FirstPage(cat.folder, pdf);
  // Without this check an unreadable image would also give 0 dark pixels and pass as a chart
  // without bars.
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(DarkAcrossTheFirstBar(page), 0);
}

// 10,000 entries in 12 manufacturers: every page has the table's heading
// and its number, the grand total ends the last one, the chart sums the
// smallest groups as OTHER.
TEST(ValuationPdf, TenThousandEntriesFillTheirPages) {
  REQUIRE_POPPLER();
  ValuationReport report(catalogue::DefaultFieldLabels(),
                         ValuationOptions{Grouping::kManufacturer, true});
  // 10,000 is 12 * 833 + 4, so makers 1 to 4 have 834 entries and the others 833. Each entry is
  // worth its maker's number plus 1: MAKER 11 totals 833 * 12 = 9,996.
  for (int n = 1; n <= 10000; ++n) {
    catalogue::CatalogueEntry e;
    e.number = static_cast<float>(n);
    e.status = catalogue::StatusEntry;
    e[catalogue::EntryField::Manufacturer] = "MAKER " + std::to_string(n % 12);
    e[catalogue::EntryField::PurchPrice] = "100";
    e[catalogue::EntryField::CurrentValue] = std::to_string(n % 12 + 1);
    report.Add(e);
  }
  platform::TestFolder folder;
  const std::string pdf = (std::filesystem::path(folder.path()) / "BIG.PDF").string();
  const std::vector<std::uint8_t> bytes = ValuationPdf(report, "GUNS", "12/31/1999", platform::Paper::kA4);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before pdfinfo opens it.
  std::ofstream(pdf, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));

  const int pages = PdfPages(folder, pdf);
  EXPECT_EQ(pages, ValuationPdfPages(report, platform::Paper::kA4));
  // 10,000 entries and 12 groups' heading, subtotal and gap rows at some
  // 44 rows a page.
  EXPECT_GT(pages, 10036 / 45);
  EXPECT_LT(pages, 10036 / 40 + 2);
  const std::string second = PdfText(folder, pdf, 2, 2);
  EXPECT_NE(second.find("MANUFACTURER"), std::string::npos);
  EXPECT_NE(second.find("PAGE 2 OF " + std::to_string(pages)), std::string::npos);
  EXPECT_EQ(second.find("GRAND TOTAL"), std::string::npos);
  const std::string last = PdfText(folder, pdf, pages, pages);
  EXPECT_NE(last.find("MANUFACTURER"), std::string::npos);
  EXPECT_NE(last.find("GRAND TOTAL: 10000 ENTRIES"), std::string::npos);
  EXPECT_NE(last.find("PAGE " + std::to_string(pages) + " OF " + std::to_string(pages)), std::string::npos);

  const std::vector<ChartBar> bars = ChartBars(report.Groups());
  // Seven makers keep a bar of their own and the other five are summed. OTHER stays last although
  // its 12,509 is more than MAKER 11's 9,996.
  ASSERT_EQ(bars.size(), kChartBars);
  EXPECT_EQ(bars.front().label, "MAKER 11");
  EXPECT_EQ(bars.back().label, "OTHER");
  EXPECT_TRUE(bars.back().other);
  // Groups 0 to 4 hold values 1 to 5, 833 or 834 entries each.
  double rest = 0;
  for (const ValuationGroup& g : report.Groups()) {
    // The limit is MAKER 4's total, 834 * 5 = 4,170; the next group, MAKER 5, has 833 * 6 = 4,998
    // and stays out.
    if (g.totals.current_value <= 5 * 834) rest += g.totals.current_value;
  }
  EXPECT_DOUBLE_EQ(bars.back().value, rest);
  EXPECT_NE(PdfText(folder, pdf, 1, 1).find("OTHER"), std::string::npos);
}

}  // namespace
}  // namespace utility
