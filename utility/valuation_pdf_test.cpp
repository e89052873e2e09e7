// The PDF valuation report read back through poppler's tools: its texts
// (nothing cut, the schedule's fields, the declaration, the amounts and the
// date as the locale writes them), its pages ("(continued)" headings, the
// count in every footer), its information, its pictures (present, scaled,
// damaged ones named) and the chart's pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "platform/dos_errors.h"
#include "platform/picture.h"
#include "utility/load_catalogue.h"
#include "utility/pdf_reading_test_support.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf.h"
#include "utility/valuation_report.h"
#include "utility/valued_catalogue_test_support.h"

namespace utility {
namespace {

using catalogue::EntryField;

// The dark pixels on the row across the chart's first bar, from the bars' left.
int DarkAcrossTheFirstBar(const Grey& g) {
  int dark = 0;
  for (int x = 200; x < g.width - 150; ++x) dark += g.at(x, 105) < 160 ? 1 : 0;
  return dark;
}

catalogue::CatalogueEntry Stored(float number) {
  catalogue::CatalogueEntry e;
  e.number = number;
  e.status = catalogue::StatusEntry;
  return e;
}

// A PDF report of entries in memory, written into the folder.
struct PdfRun {
  platform::TestFolder folder;
  platform::DosNames names{platform::HostFileSystem(), folder.path()};
  ReportSetup setup;
  PdfConventions conventions;
  PhotoFolder photos;
  std::string pdf = folder / "REPORT.PDF";

  PdfRun() {
    setup.names = &names;
    setup.sort_file_host = folder / "GUNS.TMP";
    setup.catalogue_name = "GUNS";
    setup.date = {1999, 12, 31, 10, 30, 0};
    setup.photo_folder_host = folder / "GUNS.PIC";
    conventions.money = ReportMoney({}, std::nullopt);
    conventions.date = "1999-12-31";
  }

  PdfReport Write(std::vector<catalogue::CatalogueEntry> entries) {
    EntryList list(std::move(entries));
    photos = ListPhotoFolder(names, setup.photo_folder_host);
    FileOutput out(names, pdf);
    const PdfReport report = WritePdfReport(list, setup, conventions, photos, out);
    out.Finish();
    return report;
  }
  std::string Text(int first = 1, int last = 0) const { return PdfText(folder, pdf, first, last); }
};

TEST(ValuationPdf, HoldsTheEntriesTotalsAndChartOfTheTextReport) {
  REQUIRE_POPPLER();
  const ScopedLocale c("C");
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  run.term.Type({"5", "1", "n", "3", "Enter"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const std::string pdf = cat.folder / "GUNS.PDF";
  ASSERT_TRUE(cat.Exists("GUNS.PDF"));

  const std::string table = PdfText(cat.folder, pdf, 1, 1);
  for (const char* shown : {"VALUATION REPORT FOR INSURANCE", "CATALOG: GUNS", "DATE: 1999-12-31",
                            "SUBTOTALS PER CLASSIFICATION", "SERIAL NUMBERS: MASKED",
                            "CURRENT VALUE PER CLASSIFICATION", "CALIBRE", "HÄMMERLI", "HéLIX ARMS",
                            "MAUSER, OBERNDORF", "01/02/1990", "$450.50", "$1,200.00", "$749.50",
                            "CLASSIFICATION: RIFLE", "CLASSIFICATION: (NONE)", "SUBTOTAL, RIFLE: 2 ENTRIES",
                            "GRAND TOTAL: 4 ENTRIES", "$551.49", "$1,280.00", "$728.51", "-$1.00", "*****",
                            "PAGE 1 OF 2"}) {
    EXPECT_NE(table.find(shown), std::string::npos) << shown << "\n" << table;
  }
  const std::string all = PdfText(cat.folder, pdf);
  EXPECT_EQ(all.find("12345"), std::string::npos);
  EXPECT_EQ(all.find("X1"), std::string::npos);
  EXPECT_EQ(all.find("…"), std::string::npos);
  EXPECT_EQ(PdfPages(cat.folder, pdf), 2);
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 14), "Entries in the report: 4");

  // The largest group's bar runs the chart's width.
  const Grey page = PageImage(cat.folder, pdf);
  ASSERT_GT(page.width, 0);
  EXPECT_GT(DarkAcrossTheFirstBar(page), page.width / 2);
}

TEST(ValuationPdf, AnEmptyCatalogueSaysSoOnOnePageWithoutBars) {
  REQUIRE_POPPLER();
  const ScopedLocale c("C");
  TestCatalogue cat;
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  const std::string pdf = cat.folder / "EMPTY.PDF";
  ValuationOptions options{Grouping::kType, true, true};
  options.paper = platform::Paper::kLetter;
  EXPECT_EQ(WriteValuationReport(run.u, options, pdf).totals.entries, 0u);

  const std::string text = PdfText(cat.folder, pdf);
  EXPECT_NE(text.find("THE CATALOG HOLDS NO STORED ENTRIES."), std::string::npos) << text;
  EXPECT_NE(text.find("GRAND TOTAL: 0 ENTRIES"), std::string::npos) << text;
  EXPECT_NE(text.find("DECLARATION OF THE OWNER"), std::string::npos) << text;
  EXPECT_EQ(text.find("SCHEDULE OF ITEMS"), std::string::npos) << text;
  EXPECT_EQ(PdfPages(cat.folder, pdf), 1);
  EXPECT_NE(PdfInfo(cat.folder, pdf).find("792 x 612 pts (letter)"), std::string::npos);
  const Grey page = PageImage(cat.folder, pdf);
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(DarkAcrossTheFirstBar(page), 0);
}

// 10,000 entries in 12 manufacturers: every page has the table's heading,
// its number and, where a group goes on from the page before, the group's
// heading with "(continued)"; the grand total ends the table; the chart
// sums the smallest groups as OTHER.
TEST(ValuationPdf, ManyEntriesFillTheirPagesAndGroupsGoOnUnderTheirHeading) {
  REQUIRE_POPPLER();
  PdfRun run;
  run.setup.options.grouping = Grouping::kManufacturer;
  run.setup.options.schedule = false;
  run.setup.run_entries = 1000;
  std::vector<catalogue::CatalogueEntry> entries;
  for (int n = 1; n <= 10000; ++n) {
    catalogue::CatalogueEntry e = Stored(static_cast<float>(n));
    e[EntryField::Manufacturer] = "MAKER " + std::to_string(n % 12);
    e[EntryField::PurchPrice] = "100";
    e[EntryField::CurrentValue] = std::to_string(n % 12 + 1);
    entries.push_back(e);
  }
  const PdfReport report = run.Write(entries);
  const int pages = PdfPages(run.folder, run.pdf);
  EXPECT_EQ(pages, report.pages);
  EXPECT_GT(pages, 10036 / 50);
  EXPECT_LT(pages, 10036 / 38 + 2);
  const std::string second = run.Text(2, 2);
  EXPECT_NE(second.find("MANUFACTURER: MAKER 0 (continued)"), std::string::npos) << second;
  EXPECT_NE(second.find("PAGE 2 OF " + std::to_string(pages)), std::string::npos);
  EXPECT_EQ(second.find("GRAND TOTAL"), std::string::npos);
  const std::string last = run.Text(pages, pages);
  EXPECT_NE(last.find("GRAND TOTAL: 10000 ENTRIES"), std::string::npos);
  EXPECT_NE(last.find("PAGE " + std::to_string(pages) + " OF " + std::to_string(pages)), std::string::npos);
  // The grouped column is left out: its heading stands once, in the group's line.
  EXPECT_EQ(second.find("MANUFACTURER   "), std::string::npos);

  ASSERT_EQ(report.bars.size(), kChartBars);
  EXPECT_EQ(report.bars.front().label, "MAKER 11");
  EXPECT_EQ(report.bars.back().label, "OTHER");
  EXPECT_TRUE(report.bars.back().other);
  // Groups 0 to 4 hold values 1 to 5; group 0 has 833 entries, 1 to 4 have 834.
  const double rest = 1 * 833.0 + (2 + 3 + 4 + 5) * 834.0;
  EXPECT_DOUBLE_EQ(report.bars.back().value, rest);
  EXPECT_NE(run.Text(1, 1).find("OTHER"), std::string::npos);
}

// The longest serial numbers, long texts and the largest totals stand
// whole; a long text goes on onto a second line of its row.
TEST(ValuationPdf, NothingIsCut) {
  REQUIRE_POPPLER();
  PdfRun run;
  std::vector<catalogue::CatalogueEntry> entries;
  for (int n = 1; n <= 300; ++n) {
    catalogue::CatalogueEntry e = Stored(static_cast<float>(n));
    e[EntryField::Classification] = n % 2 ? "RIFLE" : "PISTOL";
    e[EntryField::Type] = "SEMI-AUTOMATIC GAS-OPERATED";
    e[EntryField::Manufacturer] = "WWWWWWWWWWWWWW MMMMMMMMMMMMMMM";
    e[EntryField::ModelNo] = "MODEL " + std::to_string(n) + " WITH A LONG NAME";
    e[EntryField::SerialNo] = "SN-979645678-\x92WWW" + std::to_string(n % 10);
    e[EntryField::CaliberGauge] = ".300 WIN MAG";
    e[EntryField::PurchPrice] = "99999999";
    e[EntryField::CurrentValue] = "-9999999";
    entries.push_back(e);
  }
  run.setup.options.schedule = false;
  run.Write(entries);
  const std::string text = run.Text();
  EXPECT_EQ(text.find("…"), std::string::npos);
  for (const char* whole : {"SN-979645678-ÆWWW7", "$99,999,999.00", "$14,999,999,850.00", "$29,999,999,700.00",
                            "-$1,499,999,850.00", "-$32,999,999,400.00", "WWWWWWWWWWWWWW", "MMMMMMMMMMMMMMM",
                            "CALIBER/GAUGE", "GAIN OR LOSS"}) {
    EXPECT_NE(text.find(whole), std::string::npos) << whole;
  }
}

// Every field the level keeps, under its label; empty ones left out; the
// serial number masked unless asked for; --no-schedule leaves it out.
TEST(ValuationPdf, TheScheduleShowsTheFieldsOfTheLevel) {
  REQUIRE_POPPLER();
  catalogue::CatalogueEntry e = Stored(7);
  const std::pair<EntryField, const char*> fields[] = {
      {EntryField::Classification, "RIFLE"},         {EntryField::Type, "BOLT ACTION"},
      {EntryField::Manufacturer, "MAUSER"},          {EntryField::ModelNo, "98K"},
      {EntryField::Note, "ENGRAVED RECEIVER, EAGLE"}, {EntryField::SerialNo, "4711X"},
      {EntryField::CaliberGauge, "8X57 IS"},         {EntryField::BarrelLength, "600 MM"},
      {EntryField::StockGrip, "WALNUT"},             {EntryField::Comment1, "BLUED FINISH"},
      {EntryField::Comment3, "CONDITION: VERY GOOD"}, {EntryField::PurchFrom, "SMITH & SONS"},
      {EntryField::PurchDate, "26.01.2015"},         {EntryField::PurchPrice, "450.50"},
      {EntryField::CurrentValue, "1200"}};
  for (const auto& [f, text] : fields) e[f] = text;
  const struct {
    int level;
    bool serials;
    std::vector<const char*> shown, absent;
  } cases[] = {
      {5, true,
       {"SCHEDULE OF ITEMS", "ENTRY 7", "NOTE", "ENGRAVED RECEIVER, EAGLE", "4711X", "8X57 IS", "BARREL LENGTH",
        "600 MM", "WALNUT", "BLUED FINISH", "CONDITION: VERY GOOD", "SMITH & SONS", "26.01.2015", "PURCH. PRICE",
        "$450.50", "$1,200.00", "$749.50", "GAIN OR LOSS"},
       {"CHOKE", "SIGHT TYPE", "SIGHT MFGR"}},
      {1, false, {"ENTRY 7", "MAUSER", "ENGRAVED RECEIVER, EAGLE", "*****"}, {"4711X", "WALNUT", "SMITH & SONS"}},
  };
  for (const auto& c : cases) {
    PdfRun run;
    run.setup.level = c.level;
    run.setup.options.serial_numbers = c.serials;
    run.Write({e});
    const std::string schedule = run.Text(2, 2);
    for (const char* s : c.shown) EXPECT_NE(schedule.find(s), std::string::npos) << c.level << ": " << s;
    for (const char* s : c.absent) EXPECT_EQ(schedule.find(s), std::string::npos) << c.level << ": " << s;
  }
  PdfRun without;
  without.setup.options.schedule = false;
  without.Write({e});
  EXPECT_EQ(without.Text().find("SCHEDULE OF ITEMS"), std::string::npos);
  EXPECT_EQ(PdfPages(without.folder, without.pdf), 1);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

platform::Picture Plain(int width, int height, std::uint32_t colour) {
  platform::Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(std::size_t(width) * std::size_t(height), colour);
  return p;
}

// Entry 1 has a large JPEG and a PNG, entry 2 a damaged JPEG and one whose
// header claims a huge size: the two good ones are in the document as JPEG
// at no more than 300 dpi, the two bad ones named, in the document and in
// the report's problems; --no-photos leaves every picture out.
TEST(ValuationPdf, PicturesAreScaledAndBadOnesNamed) {
  REQUIRE_POPPLER();
  PdfRun run;
  std::filesystem::create_directory(run.setup.photo_folder_host);
  WriteBytes(run.setup.photo_folder_host + "/1.JPG", platform::EncodeJpeg(Plain(3000, 2000, 0x336699), 80));
  WriteBytes(run.setup.photo_folder_host + "/1-2.png", platform::EncodePng(Plain(800, 600, 0xCC3300)));
  std::vector<std::uint8_t> damaged = platform::EncodeJpeg(Plain(200, 100, 0x00FF00), 80);
  damaged.resize(damaged.size() / 2);
  WriteBytes(run.setup.photo_folder_host + "/2.jpg", damaged);
  std::vector<std::uint8_t> huge = platform::EncodePng(Plain(10, 10, 0));
  huge[16] = huge[20] = 0x7F;  // 2 billion pixels a side
  WriteBytes(run.setup.photo_folder_host + "/2-2.png", huge);
  const std::vector<catalogue::CatalogueEntry> entries = {Stored(1), Stored(2)};

  const PdfReport report = run.Write(entries);
  const std::vector<PdfImage> images = PdfImages(run.folder, run.pdf);
  ASSERT_EQ(images.size(), 2u);
  for (const PdfImage& i : images) {
    EXPECT_EQ(i.encoding, "jpeg");
    EXPECT_LE(i.x_ppi, 301);
    EXPECT_LE(i.y_ppi, 301);
  }
  EXPECT_LE(images[0].width, 675);  // the large one's box, 162 points, at 300 dpi
  EXPECT_GE(images[0].width, 600);
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_TRUE(report.problems[0].starts_with("GUNS.PIC/2.jpg: damaged JPEG data")) << report.problems[0];
  EXPECT_TRUE(report.problems[1].starts_with("GUNS.PIC/2-2.png: too large")) << report.problems[1];
  EXPECT_NE(run.Text(2).find("2.jpg: damaged JPEG data"), std::string::npos);

  run.setup.options.photos = false;
  EXPECT_TRUE(run.Write(entries).problems.empty());
  EXPECT_TRUE(PdfImages(run.folder, run.pdf).empty());
}

TEST(ValuationPdf, NamesItselfAndEndsWithTheOwnersDeclaration) {
  REQUIRE_POPPLER();
  PdfRun run;
  run.setup.declaration = {"replacement value", {"Jane Doe", "12 High Street", "Bath BA1 1AA"}, "HX-2231-77"};
  catalogue::CatalogueEntry e = Stored(1);
  e[EntryField::CurrentValue] = "1280";
  run.Write({e});
  const std::string info = PdfInfo(run.folder, run.pdf);
  for (const char* line : {"Title:           Valuation report for insurance: GUNS", "Author:          Jane Doe",
                           "Subject:         Insurance valuation of the collection: 1 ENTRY, current value "
                           "$1,280.00, 1999-12-31",
                           "Creator:         ARMOTHEK UTILITY", "CreationDate:    Fri Dec 31 10:30:00 1999"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  }
  const std::string last = run.Text(2, 2);
  for (const char* shown : {"DECLARATION OF THE OWNER", "DATE OF THE VALUATION:", "1999-12-31",
                            "BASIS OF THE VALUATION:", "replacement value", "OWNER:", "Jane Doe", "ADDRESS:",
                            "12 High Street", "Bath BA1 1AA", "POLICY NUMBER:", "HX-2231-77", "SIGNATURE:",
                            "1 ENTRY, CURRENT VALUE $1,280.00"}) {
    EXPECT_NE(last.find(shown), std::string::npos) << shown << "\n" << last;
  }
}

// The amounts and the date as each locale writes them, through the
// command's way of reading the environment; --currency replaces the
// symbol. A locale that is not installed and cannot be made is skipped.
TEST(ValuationPdf, AmountsAndTheDateFollowTheLocale) {
  REQUIRE_POPPLER();
  const struct {
    const char* locale;
    std::optional<std::string> currency;
    std::vector<const char*> shown;
  } cases[] = {
      {"C", std::nullopt, {"DATE: 1999-12-31", "$1,280.00", "-$1.00"}},
      {"C", "CHF", {"CHF 1,280.00", "-CHF 1.00"}},
      {"en_US.UTF-8", std::nullopt, {"DATE: 12/31/1999", "$1,280.00", "-$1.00"}},
      {"de_DE.UTF-8", std::nullopt, {"DATE: 31.12.1999", "1.280,00 €", "-1,00 €"}},
      {"en_GB.UTF-8", std::nullopt, {"DATE: 31/12/1999", "£1,280.00", "-£1.00"}},
      {"de_DE.UTF-8", "CHF", {"1.280,00 CHF"}},
  };
  for (const auto& c : cases) {
    const ScopedLocale locale(c.locale);
    if (!locale.available()) {
      std::printf("skipped: the locale %s is not installed and localedef could not make it\n", c.locale);
      continue;
    }
    TestCatalogue cat;
    SeedValuedCatalogue(cat);
    TestRun run(cat.dos_names);
    LoadCatalogue(run.u);
    ValuationOptions options{Grouping::kClassification, false, true};
    options.currency = c.currency;
    options.schedule = false;
    const std::string pdf = cat.folder / "GUNS.PDF";
    WriteValuationReport(run.u, options, pdf);
    const std::string text = PdfText(cat.folder, pdf, 1, 1);
    for (const char* s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << c.locale << ": " << s << "\n" << text;
  }
}

}  // namespace
}  // namespace utility
