// The field labels: written at their records and widths, read back by the
// catalogue's own control-file reader, with the defaults one key away.

#include <gtest/gtest.h>

#include "catalogue/console/screen_text.h"
#include "utility/label_records.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

using catalogue::ByteVector;

// Cuts record n out of GUNS.MDR as 14 raw bytes, so the tests compare whole records, padding and
// untouched bytes included.
ByteVector ControlRecord(TestCatalogue& cat, std::size_t n) {
  return catalogue::RecordOf(cat.Load("GUNS.MDR"), 14, n);
}

TEST(FieldLabels, AreWrittenAtTheirRecordsAndWidthsKeepingTheOtherBytes) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});  // entry count 1 in record 1, chain tail in record 5
  cat.files.OpenControl();
  // Record 2 holds 2 bytes, then 8, then the 4 of label 0, 14 in all. The first ten are there to
  // be kept and the x's to be overwritten. The literal is split because \x00 followed by A to F
  // would be read on as one longer hex number.
  cat.files.third().Write(2, catalogue::Bytes("\x05\x00" "ABCDEFGHxxxx"));
  cat.files.CloseAll();

  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  labels[0] = "MEMO-TOO-LONG";
  labels[2] = "BBL";
  labels[3] = "CHOKES";  // width 5
  // The byte 1 must come out as a blank in the file, giving " VALUE  " in the label's 8 bytes.
  labels[10] = "\x01VALUE";
  WriteFieldLabels(cat.files, labels);
  cat.files.CloseAll();

  // Label 0 is cut to its 4 bytes: MEMO-TOO-LONG leaves MEMO, and the ten bytes before it stay as
  // they were.
  EXPECT_EQ(ControlRecord(cat, 2), catalogue::Bytes("\x05\x00" "ABCDEFGHMEMO"));
  EXPECT_EQ(ControlRecord(cat, 8), catalogue::Bytes("BBL           "));
  EXPECT_EQ(ControlRecord(cat, 9), catalogue::Bytes("CHOKE         "));
  // A label not changed above keeps its default text.
  EXPECT_EQ(ControlRecord(cat, 7), catalogue::Bytes("CALIBER/GAUGE "));
  const ByteVector misc = ControlRecord(cat, 3);
  EXPECT_EQ(ByteVector(misc.begin() + 2, misc.begin() + 10), catalogue::Bytes(" VALUE  "));

  const catalogue::ControlData read = catalogue::ReadControl(cat.files);
  EXPECT_EQ(read.labels[0], "MEMO");
  // The reader gives a label at its full width, blanks included: 13 characters here, one fewer
  // than the record.
  EXPECT_EQ(read.labels[2], "BBL          ");
  EXPECT_EQ(read.labels[3], "CHOKE");
  EXPECT_EQ(read.labels[10], " VALUE  ");
  // The count and the chain tail lie in the same file as the labels, so storing labels must leave
  // both alone.
  EXPECT_EQ(read.entry_count, 1);
  EXPECT_EQ(read.chain_tail, 1);
}

TEST(FieldLabels, TheScreenEditsStoresAndPutsBackTheDefaults) {
  TestCatalogue cat;
  TestRun run(cat.dos_names);
  // The two Downs go from the first label to the third. No F5 follows, so this run ends with the
  // edit on the screen only.
  run.term.Type({"3", "Down", "Down", "Enter", "BBL", "Enter"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 7),
            "  <3>   BARREL LENGTH       13         ◄BBL          ►");
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 5),
            "  <1>   NOTE                 4         ◄NOTE►");
  EXPECT_EQ(console::VisibleRowText(run.con.screen, 3),
            " LABEL  DEFAULT          WIDTH         STORED LABEL");

  run.term.Type({"3", "Down", "Down", "Enter", "BBL", "Enter", "F5"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  EXPECT_EQ(catalogue::ReadControl(cat.files).labels[2], "BBL          ");
  // F5 must change the session's own copy as well as the file.
  EXPECT_EQ(run.u.loaded.labels[2], "BBL          ");

  // F10 leaves without storing; F3 then F5 stores the defaults.
  run.term.Type({"3", "Enter", "XXXX", "Enter", "F10", "3", "F3", "F5"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  // The whole set is compared, so neither the abandoned XXXX nor the BBL stored earlier may be
  // left.
  EXPECT_EQ(catalogue::ReadControl(cat.files).labels, catalogue::DefaultFieldLabels());
  EXPECT_EQ(ControlRecord(cat, 8), catalogue::Bytes("BARREL LENGTH "));
}

}  // namespace
}  // namespace utility
