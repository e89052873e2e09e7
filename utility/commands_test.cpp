// UTILITY's command line: the parsing (good and bad usage) and each command
// against small catalogues, with its output, errors and status.

#include "utility/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/faulty_file_system.h"
#include "index_engine/index_engine.h"
#include "platform/file_lock.h"
#include "utility/command_runs_test_support.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

// One row of the parsing table. The problem text is compared for good usage too, so rows of kind
// kMenu and kCommand leave it empty, and a stray message on good usage fails the test.
struct Usage {
  std::vector<std::string> args;
  CommandLine::Kind kind;
  std::string problem;  // for bad usage
};
// GoogleTest finds this by argument-dependent lookup when it describes a parameter. Without it a
// failing row would be shown as raw bytes instead of the arguments typed.
void PrintTo(const Usage& u, std::ostream* os) {
  for (const std::string& a : u.args) *os << a << ' ';
}

class CommandLineParsing : public testing::TestWithParam<Usage> {};

TEST_P(CommandLineParsing, TellsACommandFromBadUsage) {
  const CommandLine line = ParseCommandLine(GetParam().args);
  EXPECT_EQ(line.kind, GetParam().kind);
  EXPECT_EQ(line.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParsing,
    testing::Values(
        Usage{{}, CommandLine::kMenu, ""},
        Usage{{"check"}, CommandLine::kCommand, ""},
        Usage{{"--data", "/srv/guns"}, CommandLine::kMenu, ""},
        Usage{{"check", "--data", "d"}, CommandLine::kCommand, ""},
        Usage{{"--data"}, CommandLine::kBadUsage, "--data needs a folder"},
        Usage{{"--data", "d", "--yes"}, CommandLine::kBadUsage, "no command given"},
        Usage{{"--catalogue", "B:ARMS", "repair", "--yes"}, CommandLine::kCommand, ""},
        Usage{{"valuation-report", "--by", "type", "v.txt", "--serials"}, CommandLine::kCommand, ""},
        Usage{{"backup", "a:"}, CommandLine::kCommand, ""},
        Usage{{"restore", "A:20241222.001"}, CommandLine::kCommand, ""},
        Usage{{"restore"}, CommandLine::kBadUsage, "restore needs a backup folder"},
        Usage{{"valuation-report", "v.PDF", "--paper", "letter"}, CommandLine::kCommand, ""},
        Usage{{"valuation-report", "v.pdf", "--paper", "a3"}, CommandLine::kBadUsage,
              "--paper needs a4 or letter"},
        Usage{{"valuation-report", "v.txt", "--paper", "a4"}, CommandLine::kBadUsage,
              "--paper is only for valuation-report FILE.pdf"},
        Usage{{"import-csv", "in.csv", "--dry-run", "--cut-long-texts"}, CommandLine::kCommand, ""},
        Usage{{"import-csv"}, CommandLine::kBadUsage, "import-csv needs a file name"},
        Usage{{"export-csv", "x.csv", "--dry-run"}, CommandLine::kBadUsage,
              "--dry-run and --cut-long-texts are only for import-csv"},
        Usage{{"frobnicate"}, CommandLine::kBadUsage, "unknown command: frobnicate"},
        Usage{{"check", "--force"}, CommandLine::kBadUsage, "unknown option: --force"},
        Usage{{"--catalogue"}, CommandLine::kBadUsage, "--catalogue needs a catalogue name"},
        Usage{{"--catalogue", "GUNS2", "check"}, CommandLine::kBadUsage, "not a catalogue name: GUNS2"},
        Usage{{"--catalogue", "ARMS.DAT", "check"}, CommandLine::kBadUsage, "not a catalogue name: ARMS.DAT"},
        Usage{{"--catalogue", "ARMS"}, CommandLine::kBadUsage, "no command given"},
        Usage{{"export-csv"}, CommandLine::kBadUsage, "export-csv needs a file name"},
        Usage{{"check", "extra"}, CommandLine::kBadUsage, "too many arguments for check"},
        Usage{{"backup", "floppy"}, CommandLine::kBadUsage, "not a drive: floppy (a letter and a colon, such as A:)"},
        Usage{{"rebuild", "--yes"}, CommandLine::kBadUsage, "--yes is only for repair"},
        Usage{{"export-csv", "x.csv", "--serials"}, CommandLine::kBadUsage,
              "--by and --serials are only for valuation-report"},
        Usage{{"valuation-report", "v.txt", "--by", "colour"}, CommandLine::kBadUsage,
              "--by needs classification, type or manufacturer"},
        Usage{{"restore", "19991231.001", "--wait", "30"}, CommandLine::kCommand, ""},
        Usage{{"repair", "--yes", "--wait", "0"}, CommandLine::kCommand, ""},
        Usage{{"rebuild", "--wait"}, CommandLine::kBadUsage, "--wait needs a number of seconds"},
        Usage{{"rebuild", "--wait", "-1"}, CommandLine::kBadUsage, "--wait needs a number of seconds"},
        Usage{{"check", "--wait", "5"}, CommandLine::kBadUsage,
              "--wait is only for import-csv, rebuild, repair --yes and restore"},
        Usage{{"import-csv", "in.csv", "--dry-run", "--wait", "5"}, CommandLine::kBadUsage,
              "--wait is only for import-csv, rebuild, repair --yes and restore"},
        Usage{{"valuation-report", "v.pdf", "--no-schedule", "--no-photos", "--currency", "€", "--basis",
               "replacement value", "--owner", "Jane Doe", "--policy", "HX-1"},
              CommandLine::kCommand, ""},
        Usage{{"valuation-report", "v.txt", "--owner", "Jane Doe"}, CommandLine::kBadUsage,
              "--owner is only for valuation-report FILE.pdf"},
        Usage{{"valuation-report", "v.pdf", "--currency"}, CommandLine::kBadUsage, "--currency needs a text"},
        Usage{{"photo-add", "12", "gun.jpg"}, CommandLine::kCommand, ""},
        Usage{{"photo-add", "12"}, CommandLine::kBadUsage, "photo-add needs an entry number and a file name"},
        Usage{{"photo-add", "0", "gun.jpg"}, CommandLine::kBadUsage, "not an entry number: 0"},
        Usage{{"photo-remove", "16777217"}, CommandLine::kBadUsage, "not an entry number: 16777217"},
        Usage{{"photo-list"}, CommandLine::kCommand, ""},
        Usage{{"photo-list", "x"}, CommandLine::kBadUsage, "not an entry number: x"},
        Usage{{"photo-remove", "12", "12-2.png", "more"}, CommandLine::kBadUsage,
              "too many arguments for photo-remove"}));

// Plain TESTs can share the suite's name with the table above, because GoogleTest registers the
// table's tests under the prefixed name Arguments/CommandLineParsing.
TEST(CommandLineParsing, TakesThePdfReportsAndThePicturesOptions) {
  const Command pdf = ParseCommandLine({"valuation-report", "v.pdf", "--no-photos", "--currency", "CHF",
                                        "--owner", "Jane Doe"})
                          .command;
  // Each --no- option turns off its own part: --no-photos leaves the schedule at its default,
  // which is on.
  EXPECT_TRUE(pdf.valuation.schedule);
  EXPECT_FALSE(pdf.valuation.photos);
  EXPECT_EQ(pdf.valuation.currency, "CHF");
  EXPECT_EQ(pdf.valuation.owner, "Jane Doe");
  // An option that was not given is nullopt rather than an empty text, so the report can tell the
  // two apart.
  EXPECT_EQ(pdf.valuation.policy, std::nullopt);
  const Command remove = ParseCommandLine({"photo-remove", "12", "12-2.png"}).command;
  EXPECT_EQ(remove.name, CommandName::kPhotoRemove);
  EXPECT_EQ(remove.entry, 12u);
  EXPECT_EQ(remove.file, "12-2.png");
  // 0 stands for "no entry number given". It cannot be mistaken for a typed number in photo-add,
  // where the table above has 0 refused.
  EXPECT_EQ(ParseCommandLine({"photo-list"}).command.entry, 0u);
}

TEST(CommandLineParsing, TakesTheOptionsOfEachCommand) {
  const Command repair = ParseCommandLine({"--catalogue", "b:arms", "repair", "--yes"}).command;
  EXPECT_EQ(repair.name, CommandName::kRepair);
  // The catalogue's name is kept as typed, while the drive of backup below is turned into a
  // capital letter: "a:" becomes "A:".
  EXPECT_EQ(repair.catalogue, "b:arms");
  EXPECT_TRUE(repair.yes);
  EXPECT_EQ(ParseCommandLine({"backup", "a:"}).command.drive, "A:");
  // Options may stand before the command they belong to, so whether --wait suits the command can
  // be judged only once the command is known.
  EXPECT_EQ(ParseCommandLine({"--wait", "45", "import-csv", "in.csv"}).command.wait_seconds, 45);
  const Command report = ParseCommandLine({"valuation-report", "v.txt", "--by", "manufacturer"}).command;
  EXPECT_EQ(report.file, "v.txt");
  EXPECT_EQ(report.valuation.grouping, Grouping::kManufacturer);
  EXPECT_FALSE(report.valuation.serial_numbers);
  // Option values in any letter case.
  const Command shouted = ParseCommandLine({"valuation-report", "v.pdf", "--by", "Type", "--paper", "A4"}).command;
  EXPECT_EQ(shouted.valuation.grouping, Grouping::kType);
  EXPECT_EQ(shouted.valuation.paper, platform::Paper::kA4);
  EXPECT_EQ(ParseCommandLine({"valuation-report", "v.pdf", "--paper", "LETTER"}).command.valuation.paper,
            platform::Paper::kLetter);
}

TEST(Commands, CheckRepairAndCheckAgain) {
  TestCatalogue cat;
  cat.SeedIndexed();
  // The seeded catalogue must pass first; otherwise the findings below could not be put down to
  // the two changes made next.
  const Ran sound = RunArgs(cat.dos_names, {"check"});
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out, "NOTHING IS WRONG.\n");

  // The change goes to the data file and not to the indexes. Index 1 therefore lacks the new key
  // and still holds PISTOL for entry 2: one edit, two findings.
  cat.ChangeRecord(2, [](auto& r) { r.classification = "FUSIL \x82" "T\x82"; });  // "é", an index key
  // A record with an unknown status is read as no entry, so the keys that entry 4 still has in
  // indexes 1 and 2 now belong to nothing.
  cat.ChangeRecord(4, [](auto& r) { r.status = 11; });
  // Kept to show further down that repair without --yes writes nothing to the data file.
  const catalogue::ByteVector damaged = cat.Load("GUNS.DAT");
  const Ran check = RunArgs(cat.dos_names, {"check"});
  // Problems found give status 1 but are results, not failures: they go to the normal output and
  // the error output stays empty.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, "");
  // The totals follow from the lines above them: one status line, and one missing plus three
  // ownerless keys make 4 for the indexes, 5 in all. Keys are shown at their full width of ten
  // characters, so "FUSIL éTé", nine characters long, ends in one blank.
  EXPECT_EQ(check.out,
            "ENTRY 4 HAS STATUS 11 (READ AS NO ENTRY)\n"
            "GUNSXX01.NDX: KEY \"FUSIL éTé \" OF ENTRY 2 IS MISSING\n"
            "GUNSXX01.NDX: KEY \"PISTOL    \" OF ENTRY 2 BELONGS TO NO ENTRY\n"
            "GUNSXX01.NDX: KEY \"SHOTGUN   \" OF ENTRY 4 BELONGS TO NO ENTRY\n"
            "GUNSXX02.NDX: KEY \"PUMP      \" OF ENTRY 4 BELONGS TO NO ENTRY\n"
            "     1 STATUS       REPAIR: 2 IF READ AS AN ENTRY, ELSE 9 (DELETED)\n"
            "     4 INDEXES      REPAIR OR ITEM 1: THE THREE INDEXES REBUILT\n"
            "PROBLEMS FOUND: 5\n");

  // Without --yes the command prints its plan and stops. The status is 1 because the problems are
  // still there; on a sound catalogue the same command gives 0, as the last test shows.
  const Ran asked = RunArgs(cat.dos_names, {"repair"});
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.out,
            "The repair of GUNS.DAT would:\n"
            "  Set each unknown status to 2 where it is read as an entry, else to 9 (deleted)\n"
            "  Rebuild the three indexes from the data file\n"
            "UTILITY repair --yes repairs it.\n");
  EXPECT_EQ(cat.Load("GUNS.DAT"), damaged);

  const Ran repaired = RunArgs(cat.dos_names, {"repair", "--yes"});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  // The text is searched for rather than compared whole, since the report of the repair's own
  // steps may stand around it.
  EXPECT_NE(repaired.out.find("THE REPAIR IS DONE.  Checked again:\nNOTHING IS WRONG.\n"), std::string::npos)
      << repaired.out;
  EXPECT_EQ(RunArgs(cat.dos_names, {"check"}).status, 0);
  // A second repair finds nothing to do and says so, without announcing a repair.
  EXPECT_EQ(RunArgs(cat.dos_names, {"repair", "--yes"}).out, "NOTHING IS WRONG.\n");
}

// A catalogue program killed part-way through an index update that splits
// pages leaves the index half-written and its undo journal beside it. The
// check reads the index files' bytes itself: it first undoes that update,
// as opening the index would, and so finds nothing wrong.
TEST(Commands, CheckUndoesAnIndexUpdateAKillLeftHalfDone) {
  TestCatalogue cat;
  std::vector<SeedEntry> entries;
  // Entry r gets the key K(99 + r), so entries 1 to 63 hold K100 to K162. All have the same
  // length, which makes key order the same as entry order.
  for (int i = 0; i < 63; ++i) entries.push_back(Keyed("K" + std::to_string(100 + i)));
  cat.Seed(entries);
  cat.BuildIndexes();
  {
    // The rebuild leaves room for three more keys in a leaf: entries 61 to
    // 63 edited to K105 fill its leaf, so that the next key splits it.
    const platform::DosNames names(platform::HostFileSystem(), cat.folder.path(),
                                   [](char) { return std::string(); });
    index_engine::IndexEngine engine(names);
    index_engine::IndexHandle h = 0;
    index_engine::IndexDescription d;
    ASSERT_EQ(engine.OpenIndex(&h, "GUNSXX01.NDX", index_engine::kOpenExisting, &d),
              index_engine::IndexStatus::kDone);
    // Record and index are changed together: the new classification goes into the data file, the
    // old key out of the index and the new one in. If one of the three were left out, the check
    // would report real problems and could not say that nothing is wrong.
    for (int r = 61; r <= 63; ++r) {
      cat.ChangeRecord(static_cast<float>(r), [](auto& e) { e.classification = "K105"; });
      // Index keys are padded to ten characters. For r = 61 the old key is "K160" and six blanks.
      ASSERT_EQ(engine.DeleteKey(h, "K" + std::to_string(99 + r) + "      ", r),
                index_engine::IndexStatus::kDone);
      ASSERT_EQ(engine.InsertKey(h, "K105      ", r), index_engine::IndexStatus::kDone);
    }
    ASSERT_EQ(engine.CloseIndex(&h), index_engine::IndexStatus::kDone);
  }
  // The image that every round starts from, and the one that undoing the cut update must bring
  // back byte for byte.
  const catalogue::ByteVector sound = cat.Load("GUNSXX01.NDX");
  bool cut_mid_update = false;
  // Each round cuts the same insertion one call later: n = 1 fails the first write, n = 2 the
  // second, and so on. There is no fixed upper limit, because the number of writes depends on how
  // the engine splits the page.
  for (int n = 1;; ++n) {
    cat.Store("GUNSXX01.NDX", sound);
    // Only the engine in this round works through the faulty file system. The check further down
    // uses the catalogue's own names, which were set up before it and do not pass through it.
    platform::FaultyFileSystem faulty(platform::HostFileSystem());
    const platform::DosNames names(faulty, cat.folder.path(), [](char) { return std::string(); });
    {
      index_engine::IndexEngine killed(names);
      index_engine::IndexHandle h = 0;
      index_engine::IndexDescription d;
      ASSERT_EQ(killed.OpenIndex(&h, "GUNSXX01.NDX", index_engine::kOpenExisting, &d),
                index_engine::IndexStatus::kDone);
      // Armed after the index is open, so that the count starts with the insertion. Truncations
      // count as well as writes, since either can be the point where a kill leaves the files half
      // changed.
      faulty.Arm(n, EIO, platform::FaultyFileSystem::kWrite | platform::FaultyFileSystem::kTruncate, true);
      (void)killed.InsertKey(h, "K105      ", 64);
      // Fewer than n calls means the fault was not reached and the key is really in the index. The
      // loop must end before the check: entry 64 has no record, as 63 were seeded, so its key
      // would be reported as belonging to no entry.
      if (faulty.calls_seen() < n) break;  // the update finished before the cut
      faulty.Disarm();
    }  // abandoned, as by a kill: the handle is never closed
    // Compared before the check runs, because the check puts the file back. An early cut may leave
    // the index untouched, so a difference is asked of the rounds together and not of each one.
    cut_mid_update = cut_mid_update || cat.Load("GUNSXX01.NDX") != sound;
    const Ran check = RunArgs(cat.dos_names, {"check"});
    EXPECT_EQ(check.out, "NOTHING IS WRONG.\n") << "cut at write " << n;
    // The undo has to reach the disk: a check that merely worked on a corrected copy in memory
    // would print the same line but fail here.
    EXPECT_EQ(cat.Load("GUNSXX01.NDX"), sound) << "cut at write " << n;
  }
  EXPECT_TRUE(cut_mid_update);  // some cut left the file changed before the check
}

TEST(Commands, RebuildBackupExportAndReport) {
  TestCatalogue cat;
  // The first entry has no manufacturer and the second no type. An empty field gets no key, which
  // is why the rebuild below counts 2, 1 and 1 keys for two entries.
  cat.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL", "", "COLT")});
  const Ran rebuild = RunArgs(cat.dos_names, {"rebuild"});
  EXPECT_EQ(rebuild.status, 0);
  EXPECT_EQ(rebuild.out,
            "CLASSIFICATION  GUNSXX01.NDX          2 keys\n"
            "TYPE            GUNSXX02.NDX          1 keys\n"
            "MANUFACTURER    GUNSXX03.NDX          1 keys\n"
            "Entries indexed: 2   (records read: 2 )\n"
            "THE INDEXES ARE REBUILT.\n");

  // With no drive named, the backup goes into a new folder inside the data folder, and its full
  // path is the whole output.
  const Ran backup = RunArgs(cat.dos_names, {"backup"});
  EXPECT_EQ(backup.status, 0);
  EXPECT_EQ(backup.out, (fs::path(cat.folder.path()) / "19991231.001").string() + "\n");
  EXPECT_EQ(cat.Load("19991231.001/GUNSXX02.NDX"), cat.Load("GUNSXX02.NDX"));

  // Full paths are given for the files to be made, so that they land in the test's folder and can
  // be loaded from there.
  const std::string csv = (fs::path(cat.folder.path()) / "out.csv").string();
  const Ran exported = RunArgs(cat.dos_names, {"export-csv", csv});
  EXPECT_EQ(exported.out, "Entries written: 2\n");
  // The 13 characters are the first two column names and the comma between them: 6 + 1 + 6.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cat.Load("out.csv").data()), 13), "NUMBER,STATUS");

  const std::string val = (fs::path(cat.folder.path()) / "v.txt").string();
  const Ran report = RunArgs(cat.dos_names, {"valuation-report", val, "--by", "type", "--serials"});
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.out, "Entries in the report: 2\n");
  const catalogue::ByteVector text = cat.Load("v.txt");
  // The column heading appears because of --serials; the parsing test above shows that serial
  // numbers are off unless asked for.
  EXPECT_NE(std::string(text.begin(), text.end()).find("SERIAL NO."), std::string::npos);
}

TEST(Commands, RestoreAndAPdfReport) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT")});
  ASSERT_EQ(RunArgs(cat.dos_names, {"backup"}).status, 0);
  const catalogue::ByteVector backed_up = cat.Load("GUNS.DAT");
  // Seeds a different catalogue over the backed-up one, so that the restore has something to bring
  // back and the comparison below cannot pass by itself.
  cat.Seed({Keyed("PISTOL", "", "COLT")});

  const Ran restored = RunArgs(cat.dos_names, {"restore", "19991231.001"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  // What is there now is saved before it is overwritten. Number 001 of that day is taken by the
  // first backup, so this one becomes 002.
  EXPECT_TRUE(restored.out.starts_with("CATALOG SAVED FIRST TO " +
                                       (fs::path(cat.folder.path()) / "19991231.002").string() +
                                       "\nRESTORED GUNS.DAT\n"))
      << restored.out;
  EXPECT_EQ(cat.Load("GUNS.DAT"), backed_up);
  const Ran missing = RunArgs(cat.dos_names, {"restore", "19991231.009"});
  EXPECT_EQ(missing.status, 1);
  // A backup that does not exist is reported in the restore's own words, without an ERROR CODE.
  EXPECT_EQ(missing.err, "UTILITY restore: 19991231.009 CANNOT BE RESTORED: NO SUCH BACKUP\n");

  const std::string pdf = (fs::path(cat.folder.path()) / "v.pdf").string();
  const Ran report = RunArgs(cat.dos_names, {"valuation-report", pdf, "--paper", "a4"});
  EXPECT_EQ(report.out, "Entries in the report: 1\n") << report.err;
  const catalogue::ByteVector bytes = cat.Load("v.pdf");
  // Every PDF file begins with these five characters, which is enough to tell that the extension
  // chose the PDF form of the report.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

// A restore is what a lost catalogue needs: with its data file gone, in an
// empty folder and in a data folder not made yet, the backup comes back
// whole, and a catalogue with no files is not backed up first.
TEST(Commands, RestoreBringsBackALostCatalogue) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL", "", "COLT")});
  ASSERT_EQ(RunArgs(cat.dos_names, {"backup"}).status, 0);
  const catalogue::ByteVector data = cat.Load("GUNS.DAT"), control = cat.Load("GUNS.MDR");
  // Only drive A stands for a folder, the one that holds the backup. An empty text means that the
  // letter has no folder.
  const auto drive_a = [&](char letter) { return letter == 'A' ? cat.folder.path() : std::string(); };

  // Only the data file goes. The control file GUNS.MDR stays, so there is still something to save
  // before the restore.
  fs::remove(cat.folder / "GUNS.DAT");
  const Ran lost = RunArgs(cat.dos_names, {"restore", "19991231.001"});
  EXPECT_EQ(lost.status, 0) << lost.err;
  EXPECT_TRUE(lost.out.starts_with("CATALOG SAVED FIRST TO ")) << lost.out;  // its control file
  EXPECT_EQ(cat.Load("GUNS.DAT"), data);

  platform::TestFolder elsewhere;
  // The first folder exists and is empty. The second is missing at both levels, so the restore has
  // to make "new" and then "data" inside it.
  for (const std::string& folder : {elsewhere.path(), elsewhere / "new/data"}) {
    const platform::DosNames names(platform::HostFileSystem(), folder, drive_a);
    const Ran r = RunArgs(names, {"restore", "A:19991231.001"});
    EXPECT_EQ(r.status, 0) << folder << ": " << r.err;
    EXPECT_TRUE(r.out.starts_with("NOTHING SAVED FIRST: THE CATALOG HAD NO FILES\nRESTORED GUNS.DAT\n")) << r.out;
    for (const auto& [name, bytes] : {std::pair{"GUNS.DAT", data}, {"GUNS.MDR", control}}) {
      std::ifstream in(folder + "/" + name, std::ios::binary);
      EXPECT_EQ(catalogue::ByteVector(std::istreambuf_iterator<char>(in), {}), bytes) << folder << "/" << name;
    }
    // The backup is read from drive A and is not itself copied into the data folder.
    EXPECT_FALSE(fs::exists(folder + "/19991231.001"));
    // The two outputs are compared with each other, so the restored catalogue has to be in the
    // same state as the first one, whatever the check says about it.
    EXPECT_EQ(RunArgs(names, {"check"}).out, RunArgs(cat.dos_names, {"check"}).out);
  }
}

TEST(Commands, ImportCsvChecksFirstAndWritesOnlyAGoodFileWithoutDryRun) {
  TestCatalogue cat;
  cat.SeedIndexed();
  const std::string path = (fs::path(cat.folder.path()) / "in.csv").string();
  const auto store = [&](const std::string& text) {
    cat.Store("in.csv", catalogue::ByteVector(text.begin(), text.end()));
  };
  const catalogue::ByteVector data = cat.Load("GUNS.DAT");

  store("CLASS,TYPE,COLOUR\nSHOTGUN,PUMP,red\nREVOLVER,SINGLE ACTION ARMY REVOLVER MODEL,\n");
  // A text that is too long is a problem and stops the import. The unknown column is merely listed
  // at this stage.
  const Ran refused = RunArgs(cat.dos_names, {"import-csv", path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out,
            "Entries to add: 2\n"
            "Columns ignored: COLOUR\n"
            "line 3, column TYPE: 33 characters, the field holds 24\n"
            "PROBLEMS FOUND: 1  Nothing was written.\n");
  // COLOUR holds data that no field takes: the import leaves it out only
  // when told to.
  const Ran unplaced = RunArgs(cat.dos_names, {"import-csv", path, "--cut-long-texts"});
  EXPECT_EQ(unplaced.status, 1);
  EXPECT_EQ(unplaced.out,
            "Entries to add: 2\n"
            "Columns ignored: COLOUR\n"
            "line 3, column TYPE: 33 characters, the field holds 24: cut\n"
            "Columns that hold data and fit no field: COLOUR\n"
            "Nothing was written; --skip-unknown-columns imports the file without them.\n");
  const Ran dry =
      RunArgs(cat.dos_names, {"import-csv", path, "--dry-run", "--cut-long-texts", "--skip-unknown-columns"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out,
            "Entries to add: 2\n"
            "Columns ignored: COLOUR\n"
            "line 3, column TYPE: 33 characters, the field holds 24: cut\n"
            "Nothing was written (--dry-run).\n");
  // None of the three runs so far may have touched the data file: the refused one, the one with
  // the unplaced column and the dry run.
  EXPECT_EQ(cat.Load("GUNS.DAT"), data);

  const Ran added = RunArgs(cat.dos_names, {"--catalogue", "GUNS", "import-csv", path, "--cut-long-texts",
                                            "--skip-unknown-columns"});
  EXPECT_EQ(added.status, 0) << added.err;
  // The new entries are put after the four seeded ones, hence 5 and 6.
  EXPECT_NE(added.out.find("ENTRIES ADDED: 2 (numbers 5 to 6)\n"), std::string::npos) << added.out;
  const Ran check = RunArgs(cat.dos_names, {"check"});
  // Compares the last 18 characters, the length of that line with its line end, as other lines may
  // come before it. An output shorter than 18 characters would make substr throw. The import must
  // have updated the indexes too, or the check would list missing keys.
  EXPECT_EQ(check.out.substr(check.out.size() - 18), "NOTHING IS WRONG.\n") << check.out;

  const Ran missing = RunArgs(cat.dos_names, {"import-csv", path + ".gone"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "UTILITY import-csv: " + path + ".gone: no such file (ERROR CODE 53)\n");
}

TEST(Commands, ExportAndImportSayWhatTheyDoWithCellsASpreadsheetWouldRun) {
  TestCatalogue cat;
  // The first two fields begin with = and -, which a spreadsheet would take for formulas; COLT
  // does not, so the export counts 2 cells.
  cat.Seed({SeedEntry{"=1+1", "-5", "COLT", "", "", ""}});
  const std::string csv = (fs::path(cat.folder.path()) / "out.csv").string();
  const Ran exported = RunArgs(cat.dos_names, {"export-csv", csv});
  EXPECT_EQ(exported.out,
            "Entries written: 1\n"
            "Cells written with a leading ' so that a spreadsheet shows them as text, not as a "
            "formula: 2\n");
  // The way back: the import takes off the same two marks, so that an exported file does not bring
  // apostrophes into the catalogue.
  const Ran dry = RunArgs(cat.dos_names, {"import-csv", csv, "--dry-run"});
  EXPECT_EQ(dry.out,
            "Entries to add: 1\n"
            "Cells taken without the leading ' that the export puts before =, +, -, @, a tab or a "
            "carriage return: 2\n"
            "Nothing was written (--dry-run).\n");
}

TEST(Commands, ImportCsvCountsTheBlankRowsItSkips) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  // The last row is a lone comma: two empty cells, which make a blank row and not an entry without
  // data.
  const std::string csv = "TYPE,MODEL\nBOLT,98K\n,\n";
  cat.Store("in.csv", catalogue::ByteVector(csv.begin(), csv.end()));
  const Ran dry = RunArgs(cat.dos_names, {"import-csv", (fs::path(cat.folder.path()) / "in.csv").string(),
                                          "--dry-run"});
  EXPECT_EQ(dry.out, "Entries to add: 1\nBlank rows skipped: 1\nNothing was written (--dry-run).\n");
}

TEST(Commands, ImportCsvWarnsOfAPriceReadInPartAndImports) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  // The quotes keep the comma inside the cell, but the price is read only as far as the comma:
  // "1,200.00" counts as 1.00. That is a warning, so the entry is still added and the status is 0.
  const std::string csv = "TYPE,PRICE\nBOLT,\"1,200.00\"\n";
  cat.Store("in.csv", catalogue::ByteVector(csv.begin(), csv.end()));
  const Ran added = RunArgs(cat.dos_names, {"import-csv", (fs::path(cat.folder.path()) / "in.csv").string()});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_TRUE(added.out.starts_with("Entries to add: 1\n"
                                    "line 2, column PRICE: \"1,200.00\" counts as $1.00\n"
                                    "ENTRIES ADDED: 1 (number 2)\n"))
      << added.out;
}

TEST(Commands, FailuresNameTheFileAndWhatToDoWithTheErrorNumber) {
  {
    TestCatalogue empty;  // no catalogue here: nothing is made
    const Ran r = RunArgs(empty.dos_names, {"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "UTILITY check: GUNS.DAT: no such catalogue in " + empty.folder.path() +
                         "; name the data folder with --data DIR or the catalogue with --catalogue NAME "
                         "(ERROR CODE 53)\n");
    // The failed check must not leave a control file, an index or a lock behind.
    EXPECT_TRUE(fs::is_empty(empty.folder.path()));
  }
  // The catalogue works through this file system from the start. Faults are armed further down,
  // each just for one run.
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("RIFLE")});
  const std::string folder = cat.folder.path();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--catalogue", "B:ARMS", "check"},
       "UTILITY check: drive B: has no folder; set ARMOTHEK_DRIVE_B to the folder that stands for it "
       "(ERROR CODE 71)\n"},
      {{"backup", "A:"},
       "UTILITY backup: drive A: has no folder; set ARMOTHEK_DRIVE_A to the folder that stands for it "
       "(ERROR CODE 71)\n"},
      {{"export-csv", folder + "/no/out.csv"},
       "UTILITY export-csv: " + folder + "/no/out.csv: the folder does not exist (ERROR CODE 76)\n"},
      {{"valuation-report", folder}, "UTILITY valuation-report: " + folder + ": it is a folder (ERROR CODE 75)\n"},
      {{"import-csv", folder + "/in.csv"},
       "UTILITY import-csv: " + folder + "/in.csv: no such file (ERROR CODE 53)\n"},
  };
  // All these failures come before any result is printed, so the normal output must be empty in
  // each case.
  for (const Case& c : cases) {
    const Ran r = RunArgs(cat.dos_names, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // A drive whose folder is named but not there: no disk in the drive.
  ::setenv("ARMOTHEK_DRIVE_A", (folder + "/usb").c_str(), 1);
  // The variable is set for this one run and removed at once, since the environment is shared by
  // all tests in the process.
  const Ran no_disk = RunArgs(cat.dos_names, {"backup", "A:"});
  ::unsetenv("ARMOTHEK_DRIVE_A");
  EXPECT_EQ(no_disk.err, "UTILITY backup: drive A: ARMOTHEK_DRIVE_A names " + folder +
                             "/usb, which is not there: no disk in the drive (ERROR CODE 71)\n");

  faulty.Arm(1, ENOSPC, platform::FaultyFileSystem::kWrite, true);
  const Ran full = RunArgs(cat.dos_names, {"export-csv", folder + "/x.csv"});
  // Disarmed before the next step, so that the write fault cannot reach the run that tests
  // reading.
  faulty.Disarm();
  EXPECT_EQ(full.err, "UTILITY export-csv: " + folder + "/x.csv: the disk is full (ERROR CODE 61)\n");
  // A failure that names no file keeps the error screen's words.
  faulty.Arm(1, EIO, platform::FaultyFileSystem::kRead, true);
  // The failed read is not tied to a file name, so the message takes the form with the code first.
  // The words in brackets are the system's own text for EIO.
  const Ran unread = RunArgs(cat.dos_names, {"check"});
  faulty.Disarm();
  EXPECT_EQ(unread.err, "UTILITY check: ERROR CODE 72: DISK MEDIA ERROR.  You may have a bad disk. "
                        "(Input/output error)\n");
}

// Bytes from the files reach the terminal as UTF-8, control bytes as "?".
TEST(Commands, NamesFromTheFilesArePrintedInUtf8) {
  TestCatalogue cat;
  // Writes a settings file that names the data file, then runs the check, whose error repeats that
  // name. The name starts at offset 4 and is padded to 14 characters: "ARMS.D\x9aT" has 8 and gets
  // 6 blanks.
  const auto run_on = [&](const std::string& data_name) {
    std::string settings(44, '\0');
    settings[0] = 7;
    settings.replace(4, 14, (data_name + std::string(14, ' ')).substr(0, 14));
    cat.Store("GUNCAT.KSV", catalogue::ByteVector(settings.begin(), settings.end()));
    return RunArgs(cat.dos_names, {"check"}).err;
  };
  // The byte 9A is Ü in the DOS code page and becomes the two UTF-8 bytes C3 9C.
  EXPECT_EQ(run_on("ARMS.D\x9aT"),  // "Ü"
            "UTILITY check: ARMS.D\xc3\x9cT: no such catalogue in " + cat.folder.path() +
                "; name the data folder with --data DIR or the catalogue with --catalogue NAME (ERROR CODE 53)\n");
  // With a control byte in it the name is refused as such, with code 64, before a file of that
  // name is looked for.
  EXPECT_EQ(run_on("ARMS.D\x9a\x07"), "UTILITY check: ARMS.D\xc3\x9c?: not a valid file name (ERROR CODE 64)\n");
}

TEST(Commands, ACatalogueInUseIsRefusedAndLeftAlone) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  platform::FileLock other;  // another program's lock
  // The lock is taken by this same process through a separate object, so the message below must
  // name the test's own process number.
  ASSERT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &other).outcome,
            platform::LockOutcome::kTaken);
  const catalogue::ByteVector mdr = cat.Load("GUNS.MDR");
  const Ran r = RunArgs(cat.dos_names, {"repair", "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "UTILITY repair: CATALOG IN USE.\n"
                   "UTILITY repair: THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " +
                       std::to_string(::getpid()) + ").\n"
                   "UTILITY repair: ONLY ONE PROGRAM AT A TIME MAY WORK ON A CATALOG.\n");
  // The refusal comes before any work: the control file is unchanged and no index was made,
  // although a repair would have built all three.
  EXPECT_EQ(cat.Load("GUNS.MDR"), mdr);
  EXPECT_FALSE(cat.Exists("GUNSXX01.NDX"));
  other.Release();
  // The same command succeeds once the lock is released, so nothing but the lock stood in its way.
  EXPECT_EQ(RunArgs(cat.dos_names, {"repair", "--yes"}).status, 0);
}

// The commands that only read run while another program holds the
// catalogue, and make nothing but what they are asked for; one that writes
// waits for the catalogue when asked.
TEST(Commands, ReadingCommandsRunBesideAWriterAndWritingOnesWaitWhenAsked) {
  TestCatalogue cat;
  cat.SeedIndexed();
  const std::string csv = "TYPE\nPUMP\n";
  cat.Store("in.csv", catalogue::ByteVector(csv.begin(), csv.end()));
  // Collects names and not contents: the test is about files that appear or vanish.
  const auto listing = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(cat.folder.path())) names.insert(e.path().filename());
    return names;
  };
  platform::FileLock other;  // the writer's
  ASSERT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &other).outcome,
            platform::LockOutcome::kTaken);
  // Taken after the lock, so that the lock file itself belongs to the expected names.
  std::set<std::string> expected = listing();
  // repair and import-csv are here in the forms that do not write to the catalogue: without --yes
  // and with --dry-run.
  const std::vector<std::string> reading[] = {
      {"check"},
      {"repair"},
      {"backup"},
      {"export-csv", cat.folder / "x.csv"},
      {"valuation-report", cat.folder / "v.pdf"},
      {"import-csv", cat.folder / "in.csv", "--dry-run"},
  };
  for (const std::vector<std::string>& args : reading) {
    const ReadingRun r(cat.folder.path(), args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.out << r.err;
  }
  // The backup folder, the CSV file and the PDF are what was asked for. A lock, journal or
  // temporary file left by a reading command would show up as an extra name.
  expected.insert({"19991231.001", "x.csv", "v.pdf"});
  EXPECT_EQ(listing(), expected);

  std::thread writer_ends([&] {
    ::usleep(300'000);
    other.Release();
  });
  // The lock is released after 0.3 seconds, well inside the 10 that the rebuild may wait.
  const Ran waited = RunArgs(cat.dos_names, {"rebuild", "--wait", "10"});
  // Joined before the result is looked at: destroying a thread that is still joinable would end
  // the whole test program.
  writer_ends.join();
  EXPECT_EQ(waited.status, 0) << waited.err;
}

}  // namespace
}  // namespace utility
