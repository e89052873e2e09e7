// The start-up pass writes again the saves that a kill left in the save
// journal before it reads the catalogue, and tells once, on the main menu,
// of a journal it could not obey and kept aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/save_journal.h"
#include "catalogue/startup/test_program.h"
#include "platform/journal_format.h"

namespace catalogue {
namespace {

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

TEST(StartupJournal, SavesLeftInTheJournalAreWrittenBeforeTheCatalogueIsRead) {
  TestProgram p;
  EntryRecord r;
  r.classification = "RIFLE";
  r.status = StatusEntry;
  r.prev_link = r.next_link = 1;
  const EntryBytes entry = EncodeEntryRecord(r);
  std::vector<std::uint8_t> count(14, 0);
  PutDouble(std::span(count).subspan(2, 8), 1);
  SaveJournal().Commit(p.names, "GUNS.DAT",
                       std::vector<SavedWrite>{{SavedFile::kData, 1, 0, entry}, {SavedFile::kControl, 1, 0, count}});
  p.StartToMenu();
  EXPECT_EQ(p.cat.state.entry_total, 1);
  EXPECT_EQ(ReadEntryRecord(p.cat.files, 1).classification, "RIFLE" + std::string(15, ' '));
  EXPECT_FALSE(std::filesystem::exists(p.dir / "GUNSXX.SAV"));
  EXPECT_EQ(p.Row(21), "");
}

// A save journal asking for a record far past the catalogue's end, and the
// undo journal of an index asking for page 3,000,000: both kept aside,
// nothing written, and the main menu says so once.
TEST(StartupJournal, AJournalThatCannotBeObeyedIsNamedOnceOnTheMainMenu) {
  TestProgram p(FixtureOptions().Indexes());
  platform::PayloadWriter w;
  w.PutText("GUNS.DAT");
  for (const std::uint32_t v : {0x00000000u, 1000000u}) w.Put32(v);  // file 0, record 1,000,000
  w.Put16(0);
  w.Put16(4);
  w.Put32(0x41414141u);
  std::vector<std::uint8_t> save = platform::JournalHeader(platform::JournalKind::kSave, 1);
  platform::AppendJournalRecord(1, 1, 1, w.bytes(), &save);
  Write(p.dir / "GUNSXX.SAV", save);
  std::vector<std::uint8_t> undo = platform::JournalHeader(platform::JournalKind::kIndexUndo, 1);
  platform::PayloadWriter page;
  page.Put32(3000000);
  page.Put32(1500000000);
  page.PutBytes(std::vector<std::uint8_t>(512, 'x'));
  platform::AppendJournalRecord(1, 1, 1, page.bytes(), &undo);
  Write(p.dir / "GUNSXX02.JNL", undo);
  const auto data = p.FileBytes("GUNS.DAT");
  const auto index = p.FileBytes("GUNSXX02.NDX");

  p.StartToMenu();
  ASSERT_EQ(p.RunWith({}), std::nullopt);
  EXPECT_EQ(p.Row(21), "GUNSXX.SAV NOT USED: KEPT AS GUNSXX.SAV.DAMAGED");
  EXPECT_EQ(p.Row(22), "GUNSXX02.JNL NOT USED: KEPT AS GUNSXX02.JNL.DAMAGED");
  EXPECT_EQ(p.FileBytes("GUNS.DAT"), data);
  EXPECT_EQ(p.FileBytes("GUNSXX02.NDX"), index);
  EXPECT_TRUE(std::filesystem::exists(p.dir / "GUNSXX.SAV.DAMAGED"));
  EXPECT_TRUE(std::filesystem::exists(p.dir / "GUNSXX02.JNL.DAMAGED"));
  EXPECT_TRUE(p.cat.state.index_use);
  ASSERT_EQ(p.RunWith({"F6"}), std::nullopt);  // the menu drawn again
  EXPECT_EQ(p.Row(21), "");
  EXPECT_EQ(p.Row(22), "");
}

}  // namespace
}  // namespace catalogue
