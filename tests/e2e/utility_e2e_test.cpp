// UTILITY from the catalogue's main menu, in a real terminal: item 4 starts
// it, it rebuilds the indexes and turns them on, and returning brings the
// catalogue's menu back with the index on; a CSV file imported through the
// menu shows in the catalogue, and a backup restored through the menu puts
// a changed entry back. And UTILITY's commands run as a script runs them,
// with their output, errors and exit statuses.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/entry_store.h"
#include "platform/test_folder.h"
#include "tests/e2e/seed_entries.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

// Two entries, saved as the catalogue saves them.
void SeedCatalogue(const std::string& folder) {
  // RIFLE becomes entry 1 and PISTOL entry 2. The tests below rely on that order and count: an
  // import gets number 3, and the restore test changes and reads back entry 1.
  SeedEntries(folder, {StoredEntry("RIFLE", "BOLT ACTION"), StoredEntry("PISTOL", "BOLT ACTION")});
}

// The seeded folder has no index files yet, so both programs first show the index OFF. The test
// then follows the change through UTILITY's screen, the files on disk and the catalogue's own
// bottom line.
TEST(UtilityEndToEnd, RebuildTurnTheIndexOnAndReturnToTheCatalogue) {
  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  EXPECT_EQ(s.Row(25), " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS");

  s.Text("4");
  ASSERT_TRUE(s.WaitFor("CATALOG UTILITIES")) << s.Row(1);
  EXPECT_EQ(s.Row(3), "                            Catalog [ GUNS       ]   Entries: 2");
  EXPECT_EQ(s.Row(25), " F10 - CATALOG                   INDEX [ OFF ]");

  s.Text("1");
  ASSERT_TRUE(s.WaitFor("THE INDEXES ARE REBUILT.")) << s.Row(7);
  EXPECT_EQ(s.Row(9), "  CLASSIFICATION  GUNSXX01.NDX          2 keys");
  // Any key leaves the report. UTILITY's menu must be back before "2" is sent, or that key could
  // be the one that dismisses the report.
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("2");
  ASSERT_TRUE(s.WaitFor("<2> Index Feature [ ON  ]"));
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNSXX03.NDX"));

  // Both menus contain "Select a function:", so waiting for that alone could match UTILITY's
  // screen before it is replaced. The catalogue's title is awaited first, to prove the program has
  // changed.
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("A R M O T H E K")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  EXPECT_EQ(s.Row(25), " F1 - TOGGLE COLOR               INDEX [ ON  ]                       F10 - DOS");
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the program under test starts.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(UtilityEndToEnd, ImportACsvFileThroughTheMenuAndFindTheEntryInTheCatalogue) {
  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  // The literal is split after \xA7 because a hex escape takes in every hex digit that follows,
  // and the "a" of "aise" is one. The file covers three things at once: UTF-8 accents, column
  // names in small letters, and a Colour column the catalogue has no place for.
  WriteFile(dir / "NEW.CSV",
            "classification,type,manufacturer,model,Colour\r\n"
            "RIFLE,LEVER ACTION,Soci\xC3\xA9t\xC3\xA9 Fran\xC3\xA7" "aise,Mod\xC3\xA8le 1892,blue\r\n");
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  s.Text("4");
  ASSERT_TRUE(s.WaitFor("Entries: 2")) << s.Row(3);
  s.Text("i");
  ASSERT_TRUE(s.WaitFor(" IMPORT FROM A CSV FILE ")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Drive and file name, or a path (Enter: GUNS.CSV):")) << s.Row(5);
  // Only the bare name is typed, though the file is NEW.CSV, so the import has to supply the
  // extension itself.
  s.Text("NEW");
  s.Keys({"Enter"});
  // The file has two lines but only one entry to add, since the first line names the columns.
  ASSERT_TRUE(s.WaitFor("Entries to add: 1")) << s.Row(8);
  EXPECT_EQ(s.Row(4), "Read as UTF-8, separated by commas  (S: separator, E: character set)");
  EXPECT_EQ(s.Row(9), "Columns ignored: Colour");
  EXPECT_EQ(s.Row(11), "Add these entries without the columns ignored (Y/N)?");
  s.Text("y");
  ASSERT_TRUE(s.WaitFor("ENTRIES ADDED: 1 (number 3)")) << s.Row(15);
  s.Text("x");
  // The count in UTILITY's heading must go from 2 to 3 without a restart.
  ASSERT_TRUE(s.WaitFor("Entries: 3")) << s.Row(3);

  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("A R M O T H E K")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("2");
  ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
  s.Text("3");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄RIFLE")) << s.Row(4);
  // The accents have to survive the import, the storing and the display, so the text is looked for
  // as the terminal shows it and not as bytes in the data file.
  EXPECT_TRUE(s.WaitFor("Société Française")) << s.Row(6);
  EXPECT_TRUE(s.WaitFor("Modèle 1892")) << s.Row(7);
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The status stays -1 when the shell cannot be started or prints nothing, a value that matches
// none of the statuses the tests expect.
struct Ran {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs UTILITY with the arguments (given to the shell as they are) in the
// folder, its output and errors caught outside it; the default data folder
// is in `home`, and only `data`, when given, sets ARMOTHEK_DATA.
Ran RunUtility(const std::string& folder, const std::string& args, const std::string& home = "/nonexistent",
               const std::string& data = "") {
  // The output is caught in a folder of its own because some tests check that the folder UTILITY
  // ran in is still empty afterwards.
  platform::TestFolder caught;
  // Both variables are unset first, so the settings of whoever runs the tests cannot choose the
  // data folder. UTILITY's own output goes to files, which leaves the pipe with nothing but the
  // number from "echo $?". Input comes from /dev/null, so a command that asks a question meets end
  // of input instead of waiting. The paths stand in single quotes and must not contain one.
  const std::string cmd = "cd '" + folder + "' && env -u ARMOTHEK_DATA -u XDG_DATA_HOME HOME='" + home + "' " +
                          (data.empty() ? "" : "ARMOTHEK_DATA='" + data + "' ") + "'" + BinFolder() +
                          "/UTILITY' " + args + " >'" +
                          (caught / "out") + "' 2>'" + (caught / "err") + "' </dev/null; echo $?";
  Ran r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 32> status{};
  // The line is the status and a newline, such as "2\n"; atoi stops at the newline.
  if (std::fgets(status.data(), status.size(), p) != nullptr) r.status = std::atoi(status.data());
  ::pclose(p);
  r.out = ReadFile(caught / "out");
  r.err = ReadFile(caught / "err");
  return r;
}

TEST(UtilityEndToEnd, CommandsForScripts) {
  platform::TestFolder empty;
  // A command UTILITY does not know gives status 2, while a known command that fails or finds
  // something wrong gives 1, so a script can tell them apart.
  const Ran bad = RunUtility(empty.path(), "frobnicate");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "UTILITY: unknown command: frobnicate\nTry 'UTILITY --help' for more information.\n");
  platform::TestFolder home;
  const Ran none = RunUtility(empty.path(), "check", home.path());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "UTILITY check: GUNS.DAT: no such catalogue in " + home.path() +
                          "/.local/share/armothek (the default data folder); name the data folder with --data DIR "
                          "or the catalogue with --catalogue NAME (ERROR CODE 53)\n");
  // A check that finds no catalogue must leave no trace: no file in the current folder, and no
  // default data folder made under the home folder.
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));

  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  const Ran check = RunUtility(dir.path(), "check");
  EXPECT_EQ(check.status, 1);
  // 44 is the length of this first line with its newline. What the report says after it is left
  // open.
  EXPECT_EQ(check.out.substr(0, 44), "GUNSXX01.NDX IS NOT ON THE DISK (NOT BUILT)\n");
  // No question can be answered here, so --yes gives the consent in advance. The repair builds the
  // missing indexes, which is why the next check finds nothing wrong.
  EXPECT_EQ(RunUtility(dir.path(), "repair --yes").status, 0);
  const Ran sound = RunUtility(dir.path(), "--catalogue GUNS check");
  EXPECT_EQ(sound.status, 0);
  EXPECT_EQ(sound.out, "NOTHING IS WRONG.\n");
  const Ran backup = RunUtility(dir.path(), "backup");
  EXPECT_EQ(backup.status, 0) << backup.err;
  ASSERT_FALSE(backup.out.empty());
  // The command prints the backup's folder and a newline, which the -1 cuts off. The assertion
  // before it keeps size() - 1 from wrapping round on empty output.
  EXPECT_TRUE(std::filesystem::exists(backup.out.substr(0, backup.out.size() - 1) + "/GUNS.DAT")) << backup.out;
  // From anywhere, on the data folder it is given or the environment names.
  const Ran given = RunUtility(empty.path(), "--data '" + dir.path() + "' check");
  EXPECT_EQ(given.out, "NOTHING IS WRONG.\n") << given.err;
  // The home folder does not exist and no option is given, so only ARMOTHEK_DATA can lead to the
  // catalogue.
  const Ran named = RunUtility(empty.path(), "check", "/nonexistent", dir.path());
  EXPECT_EQ(named.out, "NOTHING IS WRONG.\n") << named.err;
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(UtilityEndToEnd, RestoreABackupThroughTheMenu) {
  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  const Ran backup = RunUtility(dir.path(), "backup");
  ASSERT_EQ(backup.status, 0) << backup.err;
  // The menu lists backups by folder name alone, so the last part of the printed path is kept for
  // the comparisons below.
  const std::string folder =
      std::filesystem::path(backup.out.substr(0, backup.out.size() - 1)).filename().string();
  {
    // Entry 1 is changed after the backup, so that the restore has something to undo. The block
    // closes the files before UTILITY opens the same catalogue.
    platform::DosNames names(platform::HostFileSystem(), dir.path());
    catalogue::CatalogueFiles files(names);
    files.OpenDataFile();
    catalogue::EntryRecord r = catalogue::ReadEntryRecord(files, 1);
    r.classification = "SHOTGUN";
    catalogue::WriteEntryRecord(files, 1, r);
    files.CloseAll();
  }

  TmuxSession s("UTILITY", dir.path());
  ASSERT_TRUE(s.WaitFor("<R> Restore The Catalog From A Backup")) << s.Row(18);
  s.Text("r");
  ASSERT_TRUE(s.WaitFor(" RESTORE THE CATALOG ")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Drive of the backups")) << s.Row(5);
  s.Keys({"Enter"});
  // The folder holds a single backup, so it must be the one listed as <1>.
  ASSERT_TRUE(s.WaitFor(" <1> " + folder)) << s.Row(8) << "[" << folder << "]";
  s.Text("1");
  ASSERT_TRUE(s.WaitFor("Replace the catalog by the backup " + folder + "? (Y/N)")) << s.Row(20);
  s.Text("y");
  ASSERT_TRUE(s.WaitFor("RESTORED. The catalog before it is the backup ")) << s.Row(21);
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);

  // The files are read only after UTILITY has exited, so this sees what it really left on disk.
  // Only the start of the field is compared, whatever follows the word in it.
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  catalogue::CatalogueFiles files(names);
  files.OpenDataFile();
  EXPECT_TRUE(catalogue::ReadEntryRecord(files, 1).classification.starts_with("RIFLE"));
  files.CloseAll();
}

TEST(UtilityEndToEnd, ACommandIsRefusedWhileTheCatalogueProgramHoldsTheCatalogue) {
  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  {
    TmuxSession s("ARMOMAIN", dir.path());
    ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
    const Ran refused = RunUtility(dir.path(), "rebuild");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    // 41 characters reach the end of the first message and the start of a second line; the rest of
    // that line is not fixed here.
    EXPECT_EQ(refused.err.substr(0, 41), "UTILITY rebuild: CATALOG IN USE.\nUTILITY ") << refused.err;
    // The refusal must come before any index file is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "GUNSXX01.NDX"));
    s.Keys({"F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  // The same command succeeds once the catalogue program has exited, which shows that its hold on
  // the catalogue caused the refusal.
  EXPECT_EQ(RunUtility(dir.path(), "rebuild").status, 0);
}

}  // namespace
}  // namespace e2e
