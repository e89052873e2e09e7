// The start-up pass finishes a restore from a backup that UTILITY was
// stopped in after its journal was written, before it reads the catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/files/encodings.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The journal of a restore that copied the control file and found no DA3
// in the backup, in this layout and in the one before it.
TEST(StartupRestore, AJournalIsCarriedOutBeforeTheCatalogueIsRead) {
  for (const std::string& journal : {Text(RestoreJournalBytes({{"GUNS.MDR"}, {"GUNS.DA3"}}, "GUNS.DAT")),
                                     std::string("PUT GUNS.MDR\nREMOVE GUNS.DA3\nEND\n")}) {
    TestProgram p;
    std::string control(14, ' ');
    PutInteger(std::span(reinterpret_cast<std::uint8_t*>(control.data()), 2), 1);
    PutDouble(std::span(reinterpret_cast<std::uint8_t*>(control.data()) + 2, 8), 7);
    Write(p.dir / "GUNS.MDR.RESTORE", control);
    Write(p.dir / "GUNS.DA3", std::string(118, ' '));
    Write(p.dir / "RESTORE.JNL", journal);

    p.StartToMenu();
    EXPECT_EQ(p.cat.state.entry_total, 7);
    for (const char* gone : {"RESTORE.JNL", "GUNS.MDR.RESTORE", "GUNS.DA3"}) {
      EXPECT_FALSE(std::filesystem::exists(p.dir / gone)) << gone;
    }
  }
}

// A journal cut short, and one that names another catalogue's file: each
// is kept aside, nothing else is touched, and the main menu says so.
TEST(StartupRestore, AJournalThatCannotBeObeyedIsKeptAsideAndTouchesNothing) {
  for (const char* journal : {"REMOVE GUNS.DA3\n", "PUT ARMS.DAT\nEND\n"}) {
    SCOPED_TRACE(journal);
    TestProgram p;
    Write(p.dir / "GUNS.DA3", std::string(118, ' '));
    Write(p.dir / "ARMS.DAT.RESTORE", std::string(196, 'x'));
    Write(p.dir / "RESTORE.JNL", journal);
    p.StartToMenu();
    ASSERT_EQ(p.RunWith({}), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(p.dir / "GUNS.DA3"));
    EXPECT_TRUE(std::filesystem::exists(p.dir / "ARMS.DAT.RESTORE"));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "ARMS.DAT"));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "RESTORE.JNL"));
    EXPECT_EQ(p.File("RESTORE.JNL.DAMAGED"), journal);
    EXPECT_EQ(p.Row(21), "RESTORE.JNL NOT USED: KEPT AS RESTORE.JNL.DAMAGED");
  }
}

}  // namespace
}  // namespace catalogue
