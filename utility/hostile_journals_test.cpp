// Journals that would have turned the put-back against the catalogue, as
// fuzzing their recovery found them: UTILITY check loads the catalogue,
// keeps each one aside without obeying it, says so once on standard error,
// and checks the files as they are.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/console/screen_text.h"
#include "platform/fake_terminal.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

void Append(std::string* bytes, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) bytes->push_back(static_cast<char>(v >> (8 * i)));
}

// Runs `UTILITY check` and gives what it said on standard error.
std::string Check(TestCatalogue& cat) {
  Session s(cat.dos_names);
  std::ostringstream out, err;
  RunCommand(ParseCommandLine({"check"}).command, s, out, err);
  return err.str();
}

struct Regression : ::testing::Test {
  Regression() {
    cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "AUTO", "COLT")});
    cat.BuildIndexes();
  }
  void Plant(const std::string& name, const std::string& bytes) const {
    std::ofstream(cat.folder / name, std::ios::binary) << bytes;
  }
  std::uintmax_t Size(const std::string& name) const { return std::filesystem::file_size(cat.folder / name); }
  // Checks twice: the first run names the journal, the second says nothing.
  void ExpectToldOnce(const std::string& told) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Check(cat), told);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(Check(cat), "");
  }
  TestCatalogue cat;
};

// A 78-byte import journal of the layout before the common one, whose
// data file had an old length of 2^40: put back, it grew GUNS.DAT to 1 TiB.
TEST_F(Regression, AnImportJournalOfATerabyte) {
  std::string j = "ARMOTHEK IMPORT JOURNAL 1\n";
  for (const std::string file : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR"}) {
    const bool there = std::filesystem::exists(cat.folder / file);
    Append(&j, there ? 1 : 0, 1);
    Append(&j, file == "GUNS.DAT" ? std::uint64_t{1} << 40 : (there ? Size(file) : 0), 8);
    Append(&j, 0, 4);
  }
  ASSERT_EQ(j.size(), 78u);
  Plant("GUNS.IMP", j);
  const auto data = Size("GUNS.DAT");
  ExpectToldOnce("UTILITY check: the journal GUNS.IMP cannot be used (an old length past the entry limit); it is "
                 "kept as GUNS.IMP.DAMAGED and the files are left as they are\n");
  EXPECT_EQ(Size("GUNS.DAT"), data);
}

// A 528-byte undo journal with a right checksum, page 3,000,000 and an old
// length of 1.5 GB: applied, it left a 1.5 GB index.
TEST_F(Regression, AnIndexJournalOfAPagePastTheLimit) {
  std::string j;
  Append(&j, 3000000, 4);
  Append(&j, 0, 4);
  Append(&j, 1500000000, 4);
  Append(&j, 1, 4);
  j += std::string(512, 'x');
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (i < 4 || i >= 8) h = (h ^ static_cast<unsigned char>(j[i])) * 16777619u;
  }
  for (int i = 0; i < 4; ++i) j[4 + static_cast<std::size_t>(i)] = static_cast<char>(h >> (8 * i));
  Plant("GUNSXX01.JNL", j);
  const auto index = Size("GUNSXX01.NDX");
  ExpectToldOnce("UTILITY check: the journal GUNSXX01.JNL cannot be used (an old length past 65,536 pages); it is "
                 "kept as GUNSXX01.JNL.DAMAGED and the files are left as they are\n");
  EXPECT_EQ(Size("GUNSXX01.NDX"), index);
}

// A restore journal that named a file one folder up: it was deleted.
TEST_F(Regression, ARestoreJournalThatNamesAFileOneFolderUp) {
  const std::filesystem::path victim = std::filesystem::path(cat.folder.path()).parent_path() /
                                       ("VICTIM-" + std::filesystem::path(cat.folder.path()).filename().string());
  std::ofstream(victim) << "mine";
  Plant("RESTORE.JNL", "REMOVE ..\\" + victim.filename().string() + "\nEND\n");
  ExpectToldOnce("UTILITY check: the journal RESTORE.JNL cannot be used (a name that is not one of the catalogue's "
                 "files); it is kept as RESTORE.JNL.DAMAGED and the files are left as they are\n");
  EXPECT_TRUE(std::filesystem::exists(victim));
  std::filesystem::remove(victim);
}

// The menu says so on its row 2, the first time it is drawn after the load.
TEST_F(Regression, TheMenuSaysSoOnce) {
  Plant("GUNSXX.SAV", "HELLO");
  for (const char* told : {"GUNSXX.SAV NOT USED: KEPT AS GUNSXX.SAV.DAMAGED", ""}) {
    TestRun run(cat.dos_names);
    EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
    EXPECT_EQ(console::VisibleRowText(run.con.screen, 2), told);
  }
}

}  // namespace
}  // namespace utility
