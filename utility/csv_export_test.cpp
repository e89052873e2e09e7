// The CSV export compared with the expected file for a small catalogue:
// labels in the header, quoting, CP437 turned into UTF-8, every level's
// fields, deleted entries kept and empty records left out.

#include <gtest/gtest.h>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/entry_store.h"
#include "utility/csv_export.h"
#include "utility/label_records.h"
#include "utility/load_catalogue.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

// Runs the export through the program's own menu and compares the whole file byte for byte, so a
// change in column order, quoting or line ends fails here.
TEST(CsvExport, WritesTheExpectedFile) {
  TestCatalogue cat;
  cat.Seed({SeedEntry{"RIFLE", "BOLT ACTION", "MAUSER, OBERNDORF", "98 \"K\"", "caf\x82", "X1"},
            Keyed("PISTOL", "SEMI", "", catalogue::StatusDeleted),
            Keyed("GONE", "", "", catalogue::StatusEmpty)});
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  // The labels have an index of their own, not that of EntryField: 0 heads the NOTE column and 10
  // the last one, MISC.
  labels[0] = "MEMO";
  // The comma forces quotes around the whole header cell, plain name included.
  labels[10] = "EST,VAL";
  WriteFieldLabels(cat.files, labels);
  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  catalogue::DetailRecord d;
  d.caliber_gauge = "8MM";
  // The control character comes out as a space: LINE ONE.
  d.comment1 = "LINE\x01ONE";
  catalogue::WriteDetailRecord(cat.files, 1, d);
  catalogue::AcquisitionRecord a;
  // Leading spaces must survive into the row, as the export doesn't trim them.
  a.purch_price = "  450.50";
  a.current_value = "1200";
  a.misc = "\xb2\xb2 KEPT \xe1";  // drawing characters show as spaces, ß stays
  cat.files.UseAcquisitionFile();
  catalogue::WriteAcquisitionRecord(cat.files, 1, a);
  cat.files.CloseAll();

  TestRun run(cat.dos_names);
  run.term.Type({"6", "Enter"});
  // The script holds just the menu choice, so running out of keys is the expected end of the run.
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);

  const catalogue::ByteVector csv = cat.Load("GUNS.CSV");
  EXPECT_EQ(std::string(csv.begin(), csv.end()),
            "NUMBER,STATUS,CLASSIFICATION,TYPE,MANUFACTURER,MODEL NO.,MEMO (NOTE),SERIAL NO.,"
            "CALIBER/GAUGE,BARREL LENGTH,CHOKE,STOCK/GRIP,SIGHT TYPE,SIGHT MFGR,COMMENT 1,COMMENT 2,"
            "COMMENT 3,PURCH. FROM,ADDRESS,PURCH. DATE,PURCH. PRICE,CURRENT VALUE,\"EST,VAL (MISC.)\"\r\n"
            "1,entry,RIFLE,BOLT ACTION,\"MAUSER, OBERNDORF\",\"98 \"\"K\"\"\",café,X1,"
            "8MM,,,,,,LINE ONE,,,,,,  450.50,1200,   KEPT ß\r\n"
            "2,deleted,PISTOL,SEMI,,,,,,,,,,,,,,,,,,,\r\n");
  // The deleted entry counts and the empty record doesn't, hence 2 of the 3 seeded.
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 8), "Entries written: 2");
}

TEST(CsvExport, CellsASpreadsheetWouldRunAreWrittenAsText) {
  TestCatalogue cat;
  cat.Seed({SeedEntry{"@SUM(A1)", "-5", "+1", "A=1", "=HYPERLINK(\"http://x\")", ""}});
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  labels[0] = "=NOT";
  WriteFieldLabels(cat.files, labels);
  cat.files.CloseAll();

  TestRun run(cat.dos_names);
  // ExportCsv takes the header's labels from the loaded session, so loading comes first.
  LoadCatalogue(run.u);
  const CsvExport written = ExportCsv(run.u, cat.folder / "OUT.CSV");
  EXPECT_EQ(written.entries, 1u);
  // Four cells of the row and the header cell =NOT share one counter; A=1 isn't counted, since its
  // = is not in front.
  EXPECT_EQ(written.guarded_cells, 5u);
  const catalogue::ByteVector csv = cat.Load("OUT.CSV");
  const std::string text(csv.begin(), csv.end());
  EXPECT_NE(text.find(",MODEL NO.,'=NOT (NOTE),"), std::string::npos) << text;
  // The guard is applied before the quoting, so the apostrophe stands inside the quotes.
  EXPECT_NE(text.find("\r\n1,entry,'@SUM(A1),'-5,'+1,A=1,\"'=HYPERLINK(\"\"http://x\"\")\",,"),
            std::string::npos)
      << text;
}

TEST(CsvExport, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("PLAIN TEXT"), "PLAIN TEXT");
  EXPECT_EQ(CsvField("A,B"), "\"A,B\"");
  EXPECT_EQ(CsvField("SAY \"HI\""), "\"SAY \"\"HI\"\"\"");
  // A line end inside a field is kept as it is; the quotes alone hold it together.
  EXPECT_EQ(CsvField("TWO\r\nLINES"), "\"TWO\r\nLINES\"");
  EXPECT_EQ(StatusWord(5), "status 5");
}

}  // namespace
}  // namespace utility
