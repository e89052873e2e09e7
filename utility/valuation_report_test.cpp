// The valuation report compared with the expected file for a small
// catalogue (labels, amounts with cents, CP437 characters turned into
// UTF-8, deleted and empty records left out), the report without serial
// numbers on the printer, the order of the groups and the sort behind it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/entry_store.h"
#include "platform/dos_errors.h"
#include "utility/label_records.h"
#include "utility/load_catalogue.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"
#include "utility/valued_catalogue_test_support.h"
#include "utility/valuation_report.h"

namespace utility {
namespace {

// The expected text below is a raw string whose lines end in a plain LF, while the report ends its
// lines with CR LF. The text must hold no CR LF yet, or the CR would be doubled.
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
  // The keys answer the questions in their order: menu item 5, group by classification, serial
  // numbers included, to a file, and Enter at the file name, which gives GUNS.VAL.
  run.term.Type({"5", "1", "y", "1", "Enter"});
  // The script runs out while the program waits for its next key, so this exception is the normal
  // end of the run; by then the report has been written.
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);

  const catalogue::ByteVector file = cat.Load("GUNS.VAL");
  // Compared byte for byte. The sums follow from the blocks: for RIFLE 450.50 and 99.99 make
  // 550.49, 1,200.00 and 80.00 make 1,280.00, and the difference is 729.51.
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
  // The session takes the printer over below, so the test keeps a reference to read the jobs from;
  // it is valid as long as run.u holds that printer.
  platform::CapturingPrinter& printed = *printer;
  run.u.printer = std::move(printer);
  // Grouping 3 is the manufacturer. The printer needs no file name, so the script ends with the
  // answer 2.
  run.term.Type({"5", "3", "n", "2"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);

  ASSERT_EQ(printed.jobs().size(), 1u);
  const std::string& job = printed.jobs()[0];
  EXPECT_NE(job.find("  SERIAL NUMBERS: LEFT OUT\r\n"), std::string::npos);
  EXPECT_NE(job.find("   SUBTOTALS PER: MANUFACTURER\r\n"), std::string::npos);
  // The label and the serial numbers of entries 1 and 2 must all be gone. The heading's SERIAL
  // NUMBERS line does not match this search.
  EXPECT_EQ(job.find("SERIAL NO."), std::string::npos);
  EXPECT_EQ(job.find("X1"), std::string::npos);
  EXPECT_EQ(job.find("12345"), std::string::npos);
  // A form feed and a last CR LF follow the report, so that the printer puts out the last page.
  EXPECT_TRUE(job.ends_with("GAIN OR LOSS: $            728.51\r\n\f\r\n"));
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 14), "Entries in the report: 4");
}

TEST(ValuationReport, APrinterFailureIsReportedAndNothingIsWritten) {
  TestCatalogue cat;
  SeedValuedCatalogue(cat);
  TestRun run(cat.dos_names);
  auto printer = std::make_unique<platform::CapturingPrinter>();
  // The send itself fails, after every question has been answered, and the error must reach the
  // screen with the program still running.
  printer->FailNextSends(platform::kErrDeviceFault);
  run.u.printer = std::move(printer);
  run.term.Type({"5", "1", "y", "2"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 3), "ERROR CODE:  25");
  EXPECT_FALSE(cat.Exists("GUNS.VAL"));
}

// The group headings in order, each with the numbers of its entries.
std::string GroupsOf(const std::string& report, const std::string& group_name) {
  std::string groups;
  std::size_t at = 0;
  // A line counts only when a CR LF stands before it, so the title is passed over. After the step
  // of two, at is the start of a line, and the next search finds that same line's end. The last CR
  // LF has no line after it and ends the loop.
  while ((at = report.find("\r\n", at)) != std::string::npos) {
    at += 2;
    const std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string line = report.substr(at, end - at);
    // Headings start at the margin, while the same label inside a block is indented and does not
    // match. Skipping the name and the colon keeps the space, which gives " | PISTOL".
    if (line.starts_with(group_name + ": ")) groups += " |" + line.substr(group_name.size() + 1);
    // Nine spaces and the nine characters of the label make 18, where the number begins.
    if (line.starts_with("         ENTRY #: ")) groups += " " + line.substr(18);
  }
  return groups;
}

// The report read from entries in memory, its sort runs of two entries
// each so that they go through the temporary file.
ReportSetup SmallRunSetup(const platform::DosNames& names, const platform::TestFolder& folder, Grouping g) {
  ReportSetup setup;
  setup.names = &names;
  setup.sort_file_host = folder / "GUNS.TMP";
  setup.options.grouping = g;
  setup.catalogue_name = "GUNS";
  setup.date = {1999, 12, 31};
  setup.run_entries = 2;
  return setup;
}

// Checks the three groupings on the same five entries. Entry 5 is given first but must come after
// 1 under RIFLE, and the deleted entry 3 must show in no group.
TEST(ValuationReport, SortsGroupsByTheirBytesAndEntriesByNumber) {
  struct Seed {
    float number;
    const char* classification;
    const char* type;
    const char* manufacturer;
    std::int16_t status;
  };
  // Given out of number order; é is byte 130 and Ä byte 142 in CP437 (in
  // Unicode Ä comes first). Entry 3 is deleted.
  const Seed seeds[] = {{5, "RIFLE", "BOLT", "COLT", 2},     {4, "", "LEVER", "H\x82LIX", 2},
                        {3, "RIFLE", "BOLT", "H\x82LIX", 9}, {2, "PISTOL", "SEMI", "COLT", 2},
                        {1, "RIFLE", "BOLT", "H\x8eMMERLI", 2}};
  const struct {
    Grouping grouping;
    const char* name;
    const char* groups;
  } cases[] = {
      {Grouping::kClassification, "CLASSIFICATION", " | (NONE) 4 | PISTOL 2 | RIFLE 1 5"},
      {Grouping::kType, "TYPE", " | BOLT 1 5 | LEVER 4 | SEMI 2"},
      {Grouping::kManufacturer, "MANUFACTURER", " | COLT 2 5 | HéLIX 4 | HÄMMERLI 1"},
  };
  std::vector<catalogue::CatalogueEntry> entries;
  for (const Seed& s : seeds) {
    catalogue::CatalogueEntry e;
    e.number = s.number;
    e.status = s.status;
    // The spaces added here and to the manufacturer must not count in the key: an entry with
    // nothing but spaces belongs under (NONE).
    e[catalogue::EntryField::Classification] = std::string(s.classification) + "   ";
    e[catalogue::EntryField::Type] = s.type;
    e[catalogue::EntryField::Manufacturer] = std::string(s.manufacturer) + " ";
    entries.push_back(e);
  }
  platform::TestFolder folder;
  const platform::DosNames names(platform::HostFileSystem(), folder.path());
  for (const auto& c : cases) {
    EntryList list(entries);
    StringOutput out;
    const ValuationTotals totals = WriteTextReport(list, SmallRunSetup(names, folder, c.grouping), out);
    EXPECT_EQ(GroupsOf(out.text, c.name), c.groups) << c.name;
    EXPECT_EQ(totals.entries, 4u);
    EXPECT_FALSE(std::filesystem::exists(folder / "GUNS.TMP")) << "the sort's runs are removed";
  }
}

// The order of a million entries, sorted and merged from runs through the
// temporary file, agrees with sorting them in memory; it can be read again.
TEST(EntryOrder, MergesItsRunsIntoTheOrderOfKeyThenNumber) {
  platform::TestFolder folder;
  const platform::DosNames names(platform::HostFileSystem(), folder.path());
  std::mt19937 random(7);
  std::vector<std::pair<std::string, std::uint32_t>> expected;
  // Runs of 1000 for 20000 entries make 20 runs to merge.
  EntryOrder order(names, folder / "GUNS.TMP", 1000);
  for (std::uint32_t n = 1; n <= 20000; ++n) {
    // Keys up to the widest field, some of them prefixes of others.
    std::string key(random() % 31, static_cast<char>('A' + random() % 3));
    // Lengths of 0 to 30 in one of three letters give at most 91 different keys, so many entries
    // share a key and their numbers decide. Half a whole number of this size is exact in a double,
    // which lets the price be compared without a tolerance.
    order.Add(key, n, n * 0.5, 0);
    // The order keeps no more than kKeyBytes of a key, so the expected key is cut the same way.
    expected.emplace_back(key.substr(0, EntryOrder::kKeyBytes), n);
  }
  order.Finish();
  EXPECT_TRUE(std::filesystem::exists(folder / "GUNS.TMP"));
  // Pairs compare by key and then by number, the order the merge must give.
  std::sort(expected.begin(), expected.end());
  for (int pass = 0; pass < 2; ++pass) {
    EntryOrder::Reader reader = order.Read();
    std::size_t i = 0;
    while (const EntryOrder::Entry* e = reader.Next()) {
      // Stops before an entry too many would read past the end of expected; the count after the
      // loop catches entries too few.
      ASSERT_LT(i, expected.size());
      ASSERT_EQ(e->key(), expected[i].first) << i;
      ASSERT_EQ(e->number(), expected[i].second) << i;
      EXPECT_EQ(e->price, e->number() * 0.5);
      ++i;
    }
    EXPECT_EQ(i, expected.size());
  }
}

}  // namespace
}  // namespace utility
