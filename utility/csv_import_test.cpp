// The import from CSV: a table of files against what the check finds, the
// records, links, counts and index keys it writes, the round trip with the
// export, and imports interrupted by a failing disk at every step.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/entry_store.h"
#include <map>

#include "catalogue/upkeep/index_keys_test_support.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "platform/file_snapshot_test_support.h"
#include "utility/catalogue_check.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/csv_export.h"
#include "utility/csv_import.h"
#include "utility/csv_reader.h"
#include "utility/entry_import.h"
#include "utility/entry_reader.h"
#include "utility/import_test_support.h"
#include "utility/label_records.h"
#include "utility/load_catalogue.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

using catalogue::EntryField;
using console::VisibleRowText;

ImportOptions CutLongTexts() {
  ImportOptions options;
  options.cut_long_texts = true;
  return options;
}

TEST(CsvImport, RefusesEveryKindOfBadFileAndNamesWhere) {
  struct Case {
    const char* csv;
    const char* problem;
  } cases[] = {
      {"", "line 1: the file is empty"},
      {"\xEF\xBB\xBF", "line 1: the file is empty"},
      {"TYPE,MODEL\r\n", "line 1: the file holds a header and no rows"},
      {"TYPE,Type\r\nA,B\r\n", "line 1, column Type: a second column of this name"},
      {"COLOUR,SIZE\r\nA,B\r\n", "line 1: no column is named like a field of the entries"},
      {"TYPE,NOTE\r\nA,\"open\r\nB,C\r\n", "line 2, column NOTE: the quote opened here is never closed"},
      {"TYPE\r\nA,\"x\r\n", "line 2, column 2: the quote opened here is never closed"},
      {"TYPE,NOTE\r\nA,B\"C\r\n", "line 2, column NOTE: a quote inside a field that does not begin with one"},
      {"TYPE,NOTE\r\nA,\"B\"C\r\n", "line 2, column NOTE: a character after the closing quote"},
      {"TYPE,NOTE\r\nA,B\rC\r\n", "line 2, column NOTE: a carriage return without its line feed"},
      {"TYPE,NOTE\nA,caf\xE9\n",
       "line 2, column NOTE: the file is not UTF-8 text (byte 16 of the file); it looks like Windows-1252 or "
       "Latin-1 text; type --encoding cp1252 (or latin1 or cp437)"},
      {"\xEF\xBB\xBFTYPE,NOTE\nA,caf\xE9\n",
       "line 2, column NOTE: the file is not UTF-8 text (byte 19 of the file); it looks like Windows-1252 or "
       "Latin-1 text; type --encoding cp1252 (or latin1 or cp437)"},
      {"TYPE,NOTE\r\nA\r\n", "line 2: 1 field where the header has 2"},
      {"TYPE,NOTE\r\nA,B,C\r\n", "line 2: 3 fields where the header has 2"},
      {"TYPE,NOTE\r\nA,\xE2\x82\xAC\r\n",
       "line 2, column NOTE: the character U+20AC has no form in the catalogue's character set"},
      {"TYPE,CLASS\r\nA,123456789012345678901\r\n",
       "line 2, column CLASS: 21 characters, the field holds 20"},
      {"NUMBER,TYPE\r\nX1,A\r\n", "line 2, column NUMBER: not an entry number"},
      {"STATUS,TYPE\r\nlost,A\r\n", "line 2, column STATUS: not a status (entry, deleted or status N)"},
      {"STATUS,TYPE\r\nstatus 0,A\r\n", "line 2, column STATUS: not a status (entry, deleted or status N)"},
      {"TYPE (NOTE),NOTE\r\nA,B\r\n", "line 1, column NOTE: a second column of this name"},
  };
  for (const Case& c : cases) {
    const ImportPlan plan = Plan(c.csv);
    EXPECT_EQ(FirstProblem(plan), c.problem) << c.csv;
  }
  // The reader holds one record at a time, and refuses one it cannot hold.
  EXPECT_EQ(FirstProblem(Plan("TYPE,NOTE\r\nA," + std::string(70000, 'x') + "\r\n")),
            "line 2, column NOTE: a field of more than 65536 bytes");
  std::string wide = "TYPE";
  for (int i = 0; i < 1100; ++i) wide += ",C" + std::to_string(i);
  EXPECT_EQ(FirstProblem(Plan(wide + "\r\n")), "line 1: more than 1024 fields in one row");
}

// The export's names with a plain name in brackets are placed first, then
// the fixed names, the target's labels and the plain names, so that a
// label that is another field's name misplaces neither an export nor a
// file headed with the labels.
TEST(CsvImport, PlacesTheExportsNamesBeforeLabelsAndPlainNames) {
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  labels[0] = "TYPE";     // NOTE
  labels[10] = "CHOKE";   // MISC.
  struct Case {
    const char* header;
    std::vector<EntryField> fields;  // of the columns in order
  } cases[] = {
      {"TYPE,TYPE (NOTE),CHOKE,CHOKE (MISC.)", {EntryField::Type, EntryField::Note, EntryField::Choke, EntryField::Misc}},
      {"TYPE (NOTE),TYPE,CHOKE (MISC.),CHOKE", {EntryField::Note, EntryField::Type, EntryField::Misc, EntryField::Choke}},
      // Headed with the labels: a name two fields share goes to the first.
      {"TYPE,TYPE,CHOKE,CHOKE", {EntryField::Type, EntryField::Note, EntryField::Choke, EntryField::Misc}},
      {"KALIBER (CALIBER/GAUGE),purchase price", {EntryField::CaliberGauge, EntryField::PurchPrice}},
  };
  for (const Case& c : cases) {
    std::string csv = std::string(c.header) + "\r\n";
    for (std::size_t i = 0; i < c.fields.size(); ++i) csv += (i ? "," : "") + std::to_string(i + 1);
    const ImportPlan plan = PlanCsvImport(csv + "\r\n", labels, {}, nullptr);
    ASSERT_EQ(FirstProblem(plan), "") << c.header;
    const std::vector<catalogue::CatalogueEntry> entries = Entries(plan);
    ASSERT_EQ(entries.size(), 1u) << c.header;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(entries[0][c.fields[i]], std::to_string(i + 1)) << c.header << " column " << i + 1;
    }
  }
}

TEST(CsvImport, ReadsTheFieldsByTheirNamesWhateverTheirSpelling) {
  const ImportPlan plan = Plan(
      "\xEF\xBB\xBF" "serial number, Model No. ,caliber,comment,Comment,COMMENT,purchase price,"
      "Colour,status,Note\n"
      "X1,98K,8MM,one,two,three,  450,red,deleted,\"two\r\nlines, \"\"quoted\"\"\"\n"
      "\n"
      "X2,,,,,,,,status 5,caf\xC3\xA9   \n");
  ASSERT_EQ(FirstProblem(plan), "");
  EXPECT_EQ(plan.unknown_columns, std::vector<std::string>{"Colour"});
  EXPECT_EQ(plan.unplaced_data, std::vector<std::string>{"Colour"});
  EXPECT_FALSE(CanImport(plan));
  // A column without a name or data, as a spreadsheet leaves, stops nothing.
  const ImportPlan empty_column = Plan("TYPE,\r\nA,\r\n");
  EXPECT_EQ(empty_column.unknown_columns, std::vector<std::string>{"(no name)"});
  EXPECT_TRUE(CanImport(empty_column));
  const std::vector<catalogue::CatalogueEntry> entries = Entries(plan);
  ASSERT_EQ(entries.size(), 2u);
  const catalogue::CatalogueEntry& a = entries[0];
  EXPECT_EQ(a[EntryField::SerialNo], "X1");
  EXPECT_EQ(a[EntryField::ModelNo], "98K");
  EXPECT_EQ(a[EntryField::CaliberGauge], "8MM");
  EXPECT_EQ(a[EntryField::Comment1], "one");
  EXPECT_EQ(a[EntryField::Comment2], "two");
  EXPECT_EQ(a[EntryField::Comment3], "three");
  EXPECT_EQ(a[EntryField::PurchPrice], "  450");
  EXPECT_EQ(a[EntryField::Note], "two lines, \"quoted\"");
  EXPECT_EQ(a.status, catalogue::StatusDeleted);
  EXPECT_EQ(entries[1][EntryField::Note], "caf\x82");
  EXPECT_EQ(entries[1].status, 5);
  EXPECT_TRUE(plan.has_detail_fields);
  EXPECT_TRUE(plan.has_acquisition_fields);
}

// A column's name goes into the messages that the command prints to a
// terminal: a control character in it (an escape sequence) shows as "?".
TEST(CsvImport, NamesColumnsWithoutTheirControlCharacters) {
  // The literal is split after \x9B because the b that follows is a hexadecimal digit and would be
  // read as part of the escape. Only the control character itself is replaced: the printable rest
  // of the sequence, such as [31m, stays.
  const ImportPlan ignored = Plan("TYPE,\x1B[31mRED\x1B[0m,a\xC2\x9B" "b\r\nA,B,C\r\n");
  EXPECT_EQ(ignored.unknown_columns, (std::vector<std::string>{"?[31mRED?[0m", "a?b"}));
  // The control character is left out of the comparison, so this name equals TYPE and is a second
  // column of it, but the message still shows where the character stood.
  const ImportPlan twice = Plan("TYPE,TY\x07PE\r\nA,B\r\n");
  EXPECT_EQ(FirstProblem(twice), "line 1, column TY?PE: a second column of this name");
}

// Rows of empty fields, as a spreadsheet exports after its last one, are
// counted and skipped; a row with its NUMBER or STATUS filled is an entry.
TEST(CsvImport, SkipsRowsOfEmptyFieldsAndCountsThem) {
  const ImportPlan plan = Plan("TYPE,NOTE\r\nA,B\r\n,\r\n , \r\nC,\r\n,,\r\n");
  EXPECT_EQ(FirstProblem(plan), "");
  ASSERT_EQ(plan.entries, 2u);
  EXPECT_EQ(Entries(plan)[1][EntryField::Type], "C");
  EXPECT_EQ(plan.blank_rows, 3u);
  EXPECT_EQ(FirstProblem(Plan("TYPE,NOTE\r\n,\r\n,\r\n")), "line 1: the file holds a header and no rows");
  EXPECT_EQ(Plan("NUMBER,STATUS,TYPE\r\n7,,\r\n").entries, 1u);
  EXPECT_EQ(Plan("NUMBER,STATUS,TYPE\r\n,deleted,\r\n").entries, 1u);
}

// A price kept as written but counted as its leading number gets a warning
// when it looks meant as a number and does not read whole; the import goes
// on.
TEST(CsvImport, WarnsOfPricesThatCountOtherThanTheyRead) {
  const struct {
    const char* cell;
    const char* warning;  // "" for none
  } cases[] = {
      {"1,200.00", "\"1,200.00\" counts as $1.00"},
      {"$1,500", "\"$1,500\" counts as $0.00"},
      {"\xC2\xA3" "300", "\"\xC2\xA3" "300\" counts as $0.00"},
      {" 450 USD", "\" 450 USD\" counts as $450.00"},
      {"-.5x", "\"-.5x\" counts as $-0.50"},
      {"1200", ""}, {"  12.5  ", ""}, {"1E3", ""}, {"", ""}, {"N/A", ""}, {"gift", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const ImportPlan plan = Plan(std::string("TYPE,PURCH. PRICE\r\nBOLT,\"") + c.cell + "\"\r\n");
    EXPECT_EQ(FirstProblem(plan), "");
    ASSERT_EQ(plan.entries, 1u);
    if (*c.warning == '\0') {
      EXPECT_TRUE(plan.warnings.empty());
      continue;
    }
    ASSERT_EQ(plan.warnings.count(), 1u);
    EXPECT_EQ(DescribeProblem(plan.warnings[0]), std::string("line 2, column PURCH. PRICE: ") + c.warning);
  }
  const ImportPlan value = Plan("current value\r\n\"1,000\"\r\n");
  ASSERT_EQ(value.warnings.count(), 1u);
  EXPECT_EQ(DescribeProblem(value.warnings[0]), "line 2, column current value: \"1,000\" counts as $1.00");
  EXPECT_EQ(Entries(value)[0][EntryField::CurrentValue], "1,000");
}

TEST(CsvImport, CutsLongTextsOnlyWhenAskedAndSaysWhere) {
  const ImportPlan plan = Plan("CLASS\r\n123456789012345678901\r\nSHORT\r\n", CutLongTexts());
  EXPECT_EQ(FirstProblem(plan), "");
  ASSERT_EQ(plan.cut_texts.count(), 1u);
  EXPECT_EQ(DescribeProblem(plan.cut_texts[0]), "line 2, column CLASS: 21 characters, the field holds 20: cut");
  EXPECT_EQ(Entries(plan)[0][EntryField::Classification], "12345678901234567890");

  // Without cutting, the plan tells long texts apart from the other problems.
  const std::string_view mixed = "CLASS,NUMBER\r\n123456789012345678901,\r\nSHORT,X1\r\n";
  EXPECT_EQ(Plan(mixed).problems.count(), 2u);
  EXPECT_EQ(Plan(mixed).long_texts, 1u);
  EXPECT_EQ(Plan(mixed, CutLongTexts()).problems.count(), 1u);
  EXPECT_EQ(Plan(mixed, CutLongTexts()).long_texts, 0u);
}

// The catalogue loaded as UTILITY loads it, with the indexes on.
ImportTarget LoadedTarget(TestCatalogue& cat, bool indexes) {
  // Read from the disk at each call, so the target fits the catalogue after an import as well as
  // before it. The files are closed again before the import gets them.
  const catalogue::ControlData control = catalogue::ReadControl(cat.files);
  cat.files.CloseAll();
  ImportTarget target{control.level_code, control.entry_count, control.chain_tail, std::nullopt};
  // Left at nullopt, the target names no indexes, for the tests that build none.
  if (indexes) target.indexes = catalogue::DeriveIndexNames(cat.files.names.data);
  return target;
}

// The texts of what the check finds wrong.
std::vector<std::string> Check(TestCatalogue& cat) {
  // Opens the data file itself, since the check reads it through the pointer it is given, and
  // closes the files afterwards. An empty result means that the catalogue agrees with itself. The
  // index names are handed over each time, so the tests that call this build the indexes first.
  const catalogue::ControlData control = catalogue::ReadControl(cat.files);
  cat.files.OpenDataFile();
  const CheckReport report = CheckCatalogue(
      cat.dos_names, CheckedCatalogue{&cat.files.data(), cat.files.names.data, control.entry_count,
                                      control.chain_tail,
                                      catalogue::DeriveIndexNames(cat.files.names.data)});
  cat.files.CloseAll();
  std::vector<std::string> texts;
  for (const Problem& p : report.problems) texts.push_back(p.text);
  return texts;
}

// Two entries are there already, so the two imported ones must get the numbers 3 and 4.
TEST(EntryImport, AddsEntriesAfterTheLastWithChainCountAndIndexKeys) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "SEMI", "COLT")});
  cat.BuildIndexes();
  const ImportPlan plan = Plan("CLASSIFICATION,TYPE,MANUFACTURER\r\nSHOTGUN,PUMP,REMINGTON\r\n"
                               "RIFLE,,WINCHESTER\r\n");
  const ImportResult result = AddImportedEntries(cat.files, LoadedTarget(cat, true), plan, nullptr);
  EXPECT_EQ(result.outcome, ImportResult::kDone);
  EXPECT_EQ(result.first, 3);
  EXPECT_EQ(result.last, 4);

  const catalogue::ControlData control = catalogue::ReadControl(cat.files);
  EXPECT_EQ(control.entry_count, 4);
  EXPECT_EQ(control.chain_tail, 4);
  cat.files.OpenDataFile();
  // The old last entry must now lead on to the first new one; without this link the new entries
  // would be in the file but not in the chain.
  EXPECT_EQ(catalogue::ReadEntryRecord(cat.files, 2).next_link, 3);
  const catalogue::EntryRecord third = catalogue::ReadEntryRecord(cat.files, 3);
  EXPECT_EQ(third.prev_link, 2);
  EXPECT_EQ(third.next_link, 4);
  // The plan holds the text without padding; in the record it fills its 20 characters.
  EXPECT_EQ(third.classification, "SHOTGUN             ");
  EXPECT_EQ(third.status, catalogue::StatusEntry);
  const catalogue::EntryRecord fourth = catalogue::ReadEntryRecord(cat.files, 4);
  EXPECT_EQ(fourth.prev_link, 3);
  // The end of the chain is marked by an entry whose next link is its own number.
  EXPECT_EQ(fourth.next_link, 4);
  // Set 1 holds the keys by type: BOLT, SEMI and PUMP make three for the four entries.
  const catalogue::IndexKeySets keys = catalogue::CollectIndexKeys(cat.files.data(), nullptr);
  cat.files.CloseAll();
  EXPECT_EQ(keys.keys[1].size(), 3u);  // the blank type of entry 4 has no key
  // The check compares the chain, the count and every index with the data.
  EXPECT_EQ(Check(cat), std::vector<std::string>{});
  EXPECT_TRUE(cat.Load("GUNS.DA2").empty());  // a COLLECTOR catalogue, no detail fields in the file
}

// Builds the export as a string from the same header and row functions as the real one, without
// writing a host file. It loads the catalogue in a session of its own and closes that session's
// files, so the caller can go on using the catalogue.
std::string ExportCsv(TestCatalogue& cat) {
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  std::string csv = CsvHeader(run.u.loaded.labels);
  ForEachEntry(run.u, [&](const catalogue::CatalogueEntry& e) { csv += CsvRow(e); });
  run.u.files.CloseAll();
  return csv;
}

TEST(EntryImport, AnExportImportedIntoAnEmptyCatalogueExportsTheSame) {
  TestCatalogue source;
  // Texts a spreadsheet would run as formulas, written as text and taken
  // back.
  source.Seed({SeedEntry{"RIFLE", "BOLT ACTION", "MAUSER, OBERNDORF", "98 \"K\"", "caf\x82", "X1"},
               Keyed("PISTOL", "SEMI", "", catalogue::StatusDeleted),
               SeedEntry{"=1+1", "-5", "@X", "'=QUOTED", "'PLAIN", "+49 A"}});
  source.files.OpenDataFile();
  source.files.OpenDetailFile();
  catalogue::DetailRecord d;
  d.caliber_gauge = "8MM";
  d.comment2 = "SECOND";
  catalogue::WriteDetailRecord(source.files, 1, d);
  catalogue::AcquisitionRecord a;
  a.purch_price = "  450.50";
  a.misc = "\xe1 KEPT";
  source.files.UseAcquisitionFile();
  catalogue::WriteAcquisitionRecord(source.files, 1, a);
  source.files.CloseAll();
  const std::string exported = ExportCsv(source);

  TestCatalogue empty;
  const ImportPlan plan = PlanCsvImport(exported, catalogue::DefaultFieldLabels(), {}, nullptr);
  ASSERT_EQ(FirstProblem(plan), "");
  EXPECT_TRUE(plan.unknown_columns.empty());
  EXPECT_EQ(plan.unguarded_cells, 5u);
  EXPECT_EQ(Entries(plan)[2][EntryField::ModelNo], "'=QUOTED");
  AddImportedEntries(empty.files, LoadedTarget(empty, false), plan, nullptr);
  EXPECT_EQ(ExportCsv(empty), exported);
}

// Every byte a field can hold, and labels that clash with the names the
// import knows (a fixed field's name, NUMBER and STATUS, another field's
// plain name, a blank one), go out through an export and back in, into a
// catalogue with the default labels and into one with the same labels, and
// the export of what came in is the first export again; the header's names
// are all different.
TEST(EntryImport, AnExportComesBackWhateverTheLabelsAndTheBytes) {
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  labels[0] = "TYPE";
  labels[1] = "KALIBER";
  labels[2] = "LAUFLAENGE";
  labels[3] = "";
  labels[7] = "NUMBER";
  labels[8] = "STATUS";
  labels[10] = "CHOKE";
  TestCatalogue source;
  WriteFieldLabels(source.files, labels);
  // Bytes 1 to 255 in turn over the fields of three entries (0 pads).
  int byte = 1;
  float tail = 1;
  for (float n = 1; n <= 3; ++n) {
    catalogue::CatalogueEntry e;
    e.status = n == 3 ? catalogue::StatusDeleted : catalogue::StatusEntry;
    for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
      const auto field = static_cast<EntryField>(f);
      std::string text;
      while (text.size() < static_cast<std::size_t>(catalogue::FieldWidth(field))) {
        text.push_back(static_cast<char>(byte));
        byte = byte == 255 ? 1 : byte + 1;
      }
      e[field] = text;
    }
    source.files.OpenDataFile();
    source.files.OpenDetailFile();
    catalogue::WriteNewEntry(source.files, n, tail, catalogue::RecordsOfEntry(e, true, true));
    tail = n;
  }
  catalogue::WriteEntryCount(source.files, 3);
  source.files.CloseAll();
  const std::string exported = ExportCsv(source);

  const std::string header = exported.substr(0, exported.find("\r\n") + 2);
  MemorySource header_bytes(header);
  CsvReader reader(header_bytes, {});
  CsvRecord names;
  ASSERT_TRUE(reader.Next(&names));
  std::sort(names.fields.begin(), names.fields.end());
  EXPECT_EQ(std::adjacent_find(names.fields.begin(), names.fields.end()), names.fields.end()) << header;

  for (const catalogue::FieldLabels& target_labels : {catalogue::DefaultFieldLabels(), labels}) {
    TestCatalogue target;
    WriteFieldLabels(target.files, target_labels);
    target.files.CloseAll();
    const ImportPlan plan = PlanCsvImport(exported, target_labels, {}, nullptr);
    ASSERT_EQ(FirstProblem(plan), "");
    EXPECT_EQ(plan.unknown_columns, std::vector<std::string>{});
    EXPECT_EQ(AddImportedEntries(target.files, LoadedTarget(target, false), plan, nullptr).added, 3u);
    const std::string again = ExportCsv(target);
    EXPECT_EQ(again.substr(again.find("\r\n")), exported.substr(exported.find("\r\n")));
    if (target_labels == labels) {
      EXPECT_EQ(again, exported);
    }
  }
}

// The bytes of every file of the catalogue, by name.
std::map<std::string, catalogue::ByteVector> Snapshot(const TestCatalogue& cat) {
  // A file that does not exist has no element, so a file that an import created and left behind
  // makes two snapshots differ. The journal GUNS.IMP is not in the list and has to be looked for
  // separately.
  std::map<std::string, catalogue::ByteVector> files;
  for (const char* name : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNSXX01.NDX",
                           "GUNSXX02.NDX", "GUNSXX03.NDX"}) {
    if (cat.Exists(name)) files[name] = cat.Load(name);
  }
  return files;
}

// The file is read again to write its entries: one changed since it was
// checked puts everything back.
TEST(EntryImport, AFileChangedSinceItsCheckPutsEverythingBack) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const auto before = Snapshot(cat);
  const std::string host = cat.folder / "IN.CSV";
  for (const char* changed : {"TYPE\r\nPUMP\r\nLEVER\r\nBOLT\r\n", "TYPE\r\nPUMP\r\n", "TYPE\r\nPUMP\r\nLEBER\r\n"}) {
    const std::string csv = "TYPE\r\nPUMP\r\nLEVER\r\n";
    cat.Store("IN.CSV", catalogue::ByteVector(csv.begin(), csv.end()));
    TestRun run(cat.dos_names);
    LoadCatalogue(run.u);
    const ImportPlan plan = PlanImportFile(run.u, host, {}, nullptr);
    ASSERT_TRUE(CanImport(plan));
    cat.Store("IN.CSV", catalogue::ByteVector(changed, changed + std::string_view(changed).size()));
    EXPECT_EQ(AddPlannedEntries(run.u, plan, nullptr).outcome, ImportResult::kFileChanged) << changed;
    run.u.files.CloseAll();
    run.u.lock.Release();
    EXPECT_EQ(Snapshot(cat), before) << changed;
    EXPECT_FALSE(cat.Exists("GUNS.IMP"));
  }
}

// A failure of the disk at each call in turn: the import puts everything
// back itself. A kill at each call in turn (from that call on nothing
// reaches the disk, so the import cannot put anything back): the next load
// of the catalogue does it from the journal.
TEST(EntryImport, AFailureOrAKillAtAnyStepLeavesTheCatalogueAsItWas) {
  constexpr unsigned kChanges = platform::FaultyFileSystem::kWrite |
                                platform::FaultyFileSystem::kSync |
                                platform::FaultyFileSystem::kRename |
                                platform::FaultyFileSystem::kOpen |
                                platform::FaultyFileSystem::kTruncate |
                                platform::FaultyFileSystem::kRemove;
  for (const bool kill : {false, true}) {
    platform::FaultyFileSystem faulty(platform::HostFileSystem());
    TestCatalogue cat(faulty);
    cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "SEMI", "COLT")});
    cat.BuildIndexes();
    const auto before = Snapshot(cat);
    const ImportPlan plan = Plan("CLASS,TYPE,MAKER,CALIBER,PRICE\r\nSHOTGUN,PUMP,REMINGTON,12,100\r\n"
                                 "RIFLE,LEVER,WINCHESTER,.30-30,200\r\n");
    int failures = 0;
    for (int n = 1;; ++n) {
      const ImportTarget target = LoadedTarget(cat, true);
      faulty.Arm(n, kill ? EIO : ENOSPC, kChanges, kill);
      bool failed = false;
      try {
        AddImportedEntries(cat.files, target, plan, nullptr);
      } catch (const platform::DosError&) {
        failed = true;
      }
      faulty.Disarm();
      cat.files.CloseAll();
      if (!failed) break;
      ++failures;
      if (kill) {
        TestRun next(cat.dos_names);
        LoadCatalogue(next.u);
        next.u.files.CloseAll();
        next.u.lock.Release();
      }
      ASSERT_TRUE(platform::SameFiles(Snapshot(cat), before))
          << (kill ? "killed" : "failure") << " at call " << n;
      ASSERT_FALSE(cat.Exists("GUNS.IMP")) << (kill ? "killed" : "failure") << " at call " << n;
    }
    EXPECT_GT(failures, 10);
    EXPECT_EQ(Check(cat), std::vector<std::string>{});
    EXPECT_EQ(catalogue::ReadControl(cat.files).entry_count, 4);
    cat.files.CloseAll();
  }
}

TEST(EntryImport, ACancelPartWayPutsEverythingBack) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const auto before = Snapshot(cat);
  std::string csv = "TYPE\r\n";
  for (int i = 0; i < 2500; ++i) csv += "T" + std::to_string(i) + "\r\n";
  const ImportPlan plan = Plan(csv);
  const ImportResult result = AddImportedEntries(cat.files, LoadedTarget(cat, false), plan,
                                                 [](std::uint32_t n) { return n < 2000; });
  EXPECT_EQ(result.outcome, ImportResult::kCancelled);
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
}

TEST(ImportScreen, ShowsTheProblemsAndWritesNothingThenImportsAGoodFile) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const auto before = Snapshot(cat);
  cat.Store("GUNS.CSV", catalogue::ByteVector{'T', 'Y', 'P', 'E', ',', 'X', '\n', '"', 'A'});
  {
    TestRun run(cat.dos_names);
    run.term.Type({"i", "Enter"});
    EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
    const console::Screen& s = run.con.screen;
    EXPECT_EQ(VisibleRowText(s, 8), "Entries to add: 0");
    EXPECT_EQ(VisibleRowText(s, 9), "Columns ignored: X");
    EXPECT_EQ(VisibleRowText(s, 11), "line 2, column TYPE: the quote opened here is never closed");
    EXPECT_EQ(VisibleRowText(s, 23), "PROBLEMS FOUND: 1  Nothing was written.");
  }
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));

  // The file to read is named with its own extension.
  const std::string good = "TYPE,MODEL\r\nBOLT,98K\r\nLEVER,94\r\n";
  cat.Store("MINE.TXT", catalogue::ByteVector(good.begin(), good.end()));
  TestRun run(cat.dos_names);
  run.term.Type({"I", "mine.txt", "Enter", "y"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 8), "Entries to add: 2");
  EXPECT_EQ(VisibleRowText(s, 15), "ENTRIES ADDED: 2 (numbers 2 to 3)");
  EXPECT_EQ(catalogue::ReadControl(cat.files).entry_count, 3);
  cat.files.CloseAll();
}

// One filled row and two blank ones: the blank ones are reported but take no entry numbers, so the
// new entry is number 2, right after the seeded one.
TEST(ImportScreen, CountsTheBlankRowsSkippedAboveTheEntriesToAdd) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const std::string csv = "TYPE,MODEL\r\nBOLT,98K\r\n,\r\n,\r\n";
  cat.Store("GUNS.CSV", catalogue::ByteVector(csv.begin(), csv.end()));
  TestRun run(cat.dos_names);
  run.term.Type({"i", "Enter", "y"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 7), "Blank rows skipped: 2");
  EXPECT_EQ(VisibleRowText(s, 8), "Entries to add: 1");
  EXPECT_EQ(VisibleRowText(s, 15), "ENTRIES ADDED: 1 (number 2)");
}

// Runs UTILITY from its menu on the keys; the screen then shows where it
// waits for the next one.
void RunOnKeys(TestRun& run, std::initializer_list<std::string_view> keys) {
  // Running out of keys is how each run ends, so the exception is expected; the caller then looks
  // at the screen as it was left.
  run.term.Type(keys);
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
}

// The first run stops at the question and the second one answers it. That the second adds number 2
// shows that the first wrote nothing; otherwise the new entry would be number 3.
TEST(ImportScreen, ListsPriceWarningsAndStillImports) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const std::string csv = "TYPE,PURCHASE PRICE\r\nBOLT,\"1,200.00\"\r\n";
  cat.Store("GUNS.CSV", catalogue::ByteVector(csv.begin(), csv.end()));
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {"i", "Enter"});
    EXPECT_EQ(VisibleRowText(run.con.screen, 11),
              "line 2, column PURCHASE PRICE: \"1,200.00\" counts as $1.00");
    EXPECT_EQ(VisibleRowText(run.con.screen, 23), "Add these entries to the catalog (Y/N)?");
  }
  TestRun run(cat.dos_names);
  RunOnKeys(run, {"i", "Enter", "y"});
  EXPECT_EQ(VisibleRowText(run.con.screen, 15), "ENTRIES ADDED: 1 (number 2)");
}

// Kills an import of one entry part-way, once it has changed the entry
// files (so after its journal is on the disk), and gives the catalogue's
// bytes from before it.
std::map<std::string, catalogue::ByteVector> KillAnImport(TestCatalogue& cat,
                                                        platform::FaultyFileSystem& faulty) {
  // Leaves the catalogue in its half-changed state on purpose: the caller loads it and compares
  // the result with the bytes returned here.
  const auto before = Snapshot(cat);
  const ImportPlan plan = Plan("TYPE\r\nPUMP\r\n");
  for (int n = 1; n < 100; ++n) {
    const ImportTarget target = LoadedTarget(cat, false);
    // Only writes and syncs are counted, and from the n-th on the disk takes nothing more, so the
    // import cannot undo its own changes.
    faulty.Arm(n, EIO, platform::FaultyFileSystem::kWrite | platform::FaultyFileSystem::kSync, true);
    EXPECT_THROW(AddImportedEntries(cat.files, target, plan, nullptr), platform::DosError);
    faulty.Disarm();
    cat.files.CloseAll();
    // An unchanged catalogue means that the kill came too early. The next turn then lets one more
    // call through, after what there is of the journal has been removed.
    if (Snapshot(cat) != before) break;
    std::filesystem::remove(cat.folder / "GUNS.IMP");  // a journal not yet whole
  }
  // The journal must be there, since the next load puts the files back from it.
  EXPECT_TRUE(cat.Exists("GUNS.IMP"));
  return before;
}

// The load that puts a killed import back says so: a command on standard
// error, the menu on its first drawing; neither again after that.
TEST(EntryImport, PuttingBackAKilledImportIsToldOnce) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("RIFLE")});
  const auto before = KillAnImport(cat, faulty);
  for (const char* told : {"UTILITY check: An import cut short was put back: the catalog is as it was before it.\n", ""}) {
    Session s(cat.dos_names);
    std::ostringstream out, err;
    RunCommand(ParseCommandLine({"check"}).command, s, out, err);
    EXPECT_EQ(err.str(), told);
    EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
  }

  KillAnImport(cat, faulty);
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {});
    EXPECT_EQ(VisibleRowText(run.con.screen, 24),
              "    An import cut short was put back: the catalog is as it was before it.");
  }
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
  KillAnImport(cat, faulty);
  TestRun run(cat.dos_names);
  RunOnKeys(run, {"6", "Esc"});  // the menu drawn again after another item
  EXPECT_EQ(VisibleRowText(run.con.screen, 24), "");
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
}

// A command that only reads meets an import a kill cut short: it reads the
// catalogue as it was before the import, says so, and leaves the files and
// the journal for the next program that writes.
TEST(EntryImport, AReaderReadsAKilledImportAsBeforeItAndLeavesItAlone) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("RIFLE", "BOLT")});
  cat.BuildIndexes();
  const auto before = KillAnImport(cat, faulty);
  const auto killed = Snapshot(cat);
  const catalogue::ByteVector journal = cat.Load("GUNS.IMP");

  const ReadingRun check(cat.folder.path(), {"check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "NOTHING IS WRONG.\n");
  EXPECT_EQ(check.err,
            "UTILITY check: The catalog holds an import cut short: read as it was before it.\n");
  const ReadingRun exported(cat.folder.path(), {"export-csv", cat.folder / "OUT.CSV"});
  EXPECT_EQ(exported.out, "Entries written: 1\n");
  EXPECT_EQ(Snapshot(cat), killed);
  EXPECT_EQ(cat.Load("GUNS.IMP"), journal);

  Session writer(cat.dos_names);
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand(ParseCommandLine({"check"}).command, writer, out, err), 0);
  EXPECT_EQ(Snapshot(cat), before);  // the next writer puts it back
}

// C on the list of problems checks the file again with the long texts cut,
// lists each cut, and asks before it imports; it is offered only while some
// problem is a long text, and other problems still stop the import.
TEST(ImportScreen, CutsTheLongTextsOnCAndImportsAfterY) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const auto before = Snapshot(cat);
  const std::string csv = "CLASS,TYPE\r\nCARBINE,BOLT\r\nR\xC3\xA9P\xC3\xA9TITION RIFLE 1234567,LEVER\r\n";
  cat.Store("GUNS.CSV", catalogue::ByteVector(csv.begin(), csv.end()));
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {"i", "Enter"});
    const console::Screen& s = run.con.screen;
    EXPECT_EQ(VisibleRowText(s, 11), "line 3, column CLASS: 24 characters, the field holds 20");
    EXPECT_EQ(VisibleRowText(s, 23), "PROBLEMS FOUND: 1  Nothing was written.");
    EXPECT_EQ(VisibleRowText(s, 24), "Push C to cut the long texts, any other key for menu...");
  }
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {"i", "Enter", "c"});
    const console::Screen& s = run.con.screen;
    EXPECT_EQ(VisibleRowText(s, 8), "Entries to add: 2");
    EXPECT_EQ(VisibleRowText(s, 10), "Texts cut to their fields: 1");
    EXPECT_EQ(VisibleRowText(s, 11), "line 3, column CLASS: 24 characters, the field holds 20: cut");
    EXPECT_EQ(VisibleRowText(s, 23), "Add these entries to the catalog (Y/N)?");
    EXPECT_EQ(VisibleRowText(s, 24), "");
  }
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {"i", "Enter", "c", "n"});
    EXPECT_EQ(VisibleRowText(run.con.screen, 11), "");
    EXPECT_EQ(VisibleRowText(run.con.screen, 13), "Nothing was written.");
  }
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), before));
  {
    TestRun run(cat.dos_names);
    RunOnKeys(run, {"i", "Enter", "C", "y"});
    EXPECT_EQ(VisibleRowText(run.con.screen, 15), "ENTRIES ADDED: 2 (numbers 2 to 3)");
  }
  cat.files.OpenDataFile();
  EXPECT_EQ(catalogue::ReadEntryRecord(cat.files, 3).classification, "R\x82P\x82TITION RIFLE 123");
  cat.files.CloseAll();

  const std::string mixed = "CLASS,NUMBER\r\n123456789012345678901,\r\nSHORT,X1\r\n";
  cat.Store("GUNS.CSV", catalogue::ByteVector(mixed.begin(), mixed.end()));
  const auto imported = Snapshot(cat);
  TestRun run(cat.dos_names);
  RunOnKeys(run, {"i", "Enter", "c"});
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 11), "line 3, column NUMBER: not an entry number");
  EXPECT_EQ(VisibleRowText(s, 12), "line 2, column CLASS: 21 characters, the field holds 20: cut");
  EXPECT_EQ(VisibleRowText(s, 23), "PROBLEMS FOUND: 1  Nothing was written.");
  EXPECT_EQ(VisibleRowText(s, 24), "Push any key for menu...");
  EXPECT_TRUE(platform::SameFiles(Snapshot(cat), imported));
}

// A problem too long for a row goes on over the next ones, broken at a
// space, so that its reason is read to the end; the rows it takes count
// towards the page.
TEST(ImportScreen, AProblemLongerThanARowGoesOnOverTheNextOnes) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  std::string csv = "CALIBER/GAUGE,TYPE\r\n\xF0\x9F\x98\x80,A\r\n";
  for (int i = 0; i < 10; ++i) csv += "9mm,B,C\r\n";
  cat.Store("MANY.CSV", catalogue::ByteVector(csv.begin(), csv.end()));
  TestRun run(cat.dos_names);
  RunOnKeys(run, {"i", "MANY.CSV", "Enter"});
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 11),
            "line 2, column CALIBER/GAUGE: the character U+1F600 has no form in the");
  // The continued row is indented by two spaces, which sets it apart from a new problem.
  EXPECT_EQ(VisibleRowText(s, 12), "  catalogue's character set");
  EXPECT_EQ(VisibleRowText(s, 13), "line 3: 3 fields where the header has 2");
  EXPECT_EQ(VisibleRowText(s, 21), "line 11: 3 fields where the header has 2");
  EXPECT_EQ(VisibleRowText(s, 23), "Push any key for more...");
}

}  // namespace
}  // namespace utility
