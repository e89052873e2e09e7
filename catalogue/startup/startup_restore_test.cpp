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

TEST(StartupRestore, AJournalIsCarriedOutBeforeTheCatalogueIsRead) {
  TestProgram p;
  std::string control(14, ' ');
  PutInteger(std::span(reinterpret_cast<std::uint8_t*>(control.data()), 2), 1);
  PutDouble(std::span(reinterpret_cast<std::uint8_t*>(control.data()) + 2, 8), 7);
  Write(p.dir / "GUNS.MDR.RESTORE", control);
  Write(p.dir / "GUNS.DA3", std::string(118, ' '));
  Write(p.dir / "RESTORE.JNL", JournalText({{"GUNS.MDR"}, {"GUNS.DA3"}}));

  p.StartToMenu();
  EXPECT_EQ(p.cat.state.entry_total, 7);
  for (const char* gone : {"RESTORE.JNL", "GUNS.MDR.RESTORE", "GUNS.DA3"}) {
    EXPECT_FALSE(std::filesystem::exists(p.dir / gone)) << gone;
  }
}

TEST(StartupRestore, AJournalThatIsNotWholeIsDroppedAndTouchesNothing) {
  TestProgram p;
  Write(p.dir / "GUNS.DA3", std::string(118, ' '));
  Write(p.dir / "RESTORE.JNL", "REMOVE GUNS.DA3\n");  // no END: not a journal
  p.StartToMenu();
  EXPECT_TRUE(std::filesystem::exists(p.dir / "GUNS.DA3"));
  EXPECT_FALSE(std::filesystem::exists(p.dir / "RESTORE.JNL"));
}

}  // namespace
}  // namespace catalogue
