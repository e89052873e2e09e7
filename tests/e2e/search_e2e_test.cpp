// Searching in a real terminal: a search by type through the index, stepped
// with F1 and F2, a change saved with F5 on a match, and the alphabetical
// listing written to a report file, which is then read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/index_names.h"
#include "index_engine/index_engine.h"
#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

// Seeds a catalogue folder through the program's own file and index code, then drives ARMOMAIN
// over it in tmux and reads back what it wrote. SeedCatalogue numbers the guns from 1 in table
// order and must finish before a session opens on the same folder. Each keystroke is followed by a
// wait for text that only the next state shows, so keys do not outrun the screen. Output files are
// read only after the program has exited.
struct Gun {
  const char* classification;
  const char* type;
  const char* manufacturer;
};
constexpr Gun kGuns[] = {
    {"RIFLE", "BOLT ACTION", "MAUSER"},  {"SHOTGUN", "PUMP", "REMINGTON"},
    {"RIFLE", "BOLT ACTION", "SAKO"},    {"PISTOL", "SEMI-AUTO", "COLT"},
    {"RIFLE", "LEVER ACTION", "MARLIN"}, {"RIFLE", "BOLT ACTION", "TIKKA"},
};

// The entries, their three indexes as UTILITY builds them, and the index
// switch on.
template <std::size_t N = std::size(kGuns)>
void SeedCatalogue(const std::string& folder, const Gun (&guns)[N] = kGuns) {
  platform::DosNames names(platform::HostFileSystem(), folder);
  catalogue::CatalogueFiles files(names);
  files.OpenDataFile();
  index_engine::IndexEngine engine(names);
  const catalogue::IndexNames index_names = *catalogue::DeriveIndexNames("GUNS.DAT");
  std::array<index_engine::IndexHandle, catalogue::kIndexCount> h{};
  // One position i ties together handle, index name, index kind and, further down, key field, so
  // all four must keep the same order.
  for (std::size_t i = 0; i < h.size(); ++i) {
    index_engine::IndexDescription d;
    d.key_expression = catalogue::KeyExpression("GUNS.DAT", catalogue::kIndexKinds[i].kind);
    ASSERT_EQ(engine.OpenIndex(&h[i], index_names[i], index_engine::kCreateNew, &d),
              index_engine::IndexStatus::kDone);
  }
  // The third argument is the number of the entry before, except that the first entry gets its
  // own: the calls receive (1, 1), (2, 1), (3, 2) and so on.
  float tail = 1;
  float n = 0;
  for (const Gun& g : guns) {
    n += 1;
    catalogue::CatalogueEntry texts;
    texts[catalogue::EntryField::Classification] = g.classification;
    texts[catalogue::EntryField::Type] = g.type;
    texts[catalogue::EntryField::Manufacturer] = g.manufacturer;
    texts.status = catalogue::StatusEntry;
    catalogue::WriteNewEntry(files, n, tail, catalogue::RecordsOfEntry(texts, false, false));
    // The keys are taken from the record as read back, not from the texts above, so they match
    // what is stored.
    const catalogue::KeyFields keys = catalogue::KeyFieldsOf(catalogue::ReadEntryRecord(files, n));
    for (std::size_t i = 0; i < h.size(); ++i) {
      ASSERT_EQ(engine.InsertKey(h[i], catalogue::IndexKey(keys[i]), n), index_engine::IndexStatus::kDone);
    }
    tail = n;
  }
  catalogue::WriteEntryCount(files, n);
  files.CloseAll();
  for (auto& handle : h) ASSERT_EQ(engine.CloseIndex(&handle), index_engine::IndexStatus::kDone);

  std::string settings(44, '\0');
  settings[0] = 7;
  // Fourteen characters replace fourteen, the name being padded with six blanks, so the length
  // stays 44 and offset 22 below does not shift.
  settings.replace(4, 14, "GUNS.DAT      ");
  settings[22] = 1;
  std::ofstream(std::filesystem::path(folder) / "GUNCAT.KSV", std::ios::binary) << settings;
}

TEST(SearchEndToEnd, IndexedSearchStepSaveAndListToAReportFile) {
  platform::TestFolder dir;
  // N cannot be deduced from a defaulted argument; the template's own default, std::size(kGuns),
  // makes this call compile.
  SeedCatalogue(dir.path());
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("INDEX [ ON  ]")) << s.Row(25);

  s.Text("3");
  ASSERT_TRUE(s.WaitFor("[ INDEX ON ]")) << s.Row(22);
  EXPECT_EQ(s.Row(14).substr(s.Row(14).size() - 21), "ENTER THE INFORMATION");
  s.Keys({"Down"});
  // BOLT is only the start of the stored type BOLT ACTION. It matches entries 1, 3 and 6, hence
  // MAUSER, SAKO and TIKKA in the steps below.
  s.Text("BOLT");
  s.Keys({"F6"});
  ASSERT_TRUE(s.WaitFor("MANUFACTURER ◄MAUSER")) << s.Row(8);
  EXPECT_EQ(s.Row(25).substr(0, 19), " F1 - SEARCH AGAIN ");
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("MANUFACTURER ◄SAKO")) << s.Row(8);
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("MANUFACTURER ◄TIKKA")) << s.Row(8);
  s.Keys({"F2"});
  ASSERT_TRUE(s.WaitFor("MANUFACTURER ◄SAKO")) << s.Row(8);

  // Down twice from the classification: the manufacturer, overtyped.
  s.Keys({"Down", "Down"});
  // As long as SAKO, so overtyping leaves no old letter behind, and its B moves the entry to the
  // front of the listing by manufacturer.
  s.Text("BAKO");
  s.Keys({"F5"});
  ASSERT_TRUE(s.WaitFor("MANUFACTURER ◄BAKO")) << s.Row(8);
  s.Keys({"F9"});
  ASSERT_TRUE(s.WaitFor("ENTER THE INFORMATION"));

  // DISK, the alphabetical listing by manufacturer into LIST.DOC.
  s.Keys({"F2", "F2", "F2"});
  ASSERT_TRUE(s.WaitFor("DISK")) << s.Row(25);
  s.Keys({"F4"});
  ASSERT_TRUE(s.WaitFor("use for this report:"));
  // Typed without an extension; the file read back below is LIST.DOC.
  s.Text("LIST");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("F3 - By Manufacturer"));
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitFor("NO OTHER MATCHES FOUND")) << s.Row(18);
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("ENTER THE INFORMATION"));
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);

  std::ifstream in(dir / "LIST.DOC", std::ios::binary);
  const std::string report{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(report.substr(0, 39), "ALPHABETICAL LISTING OF ALL ENTRIES\r\n\r\n");
  // By manufacturer, the saved change included: BAKO first, then COLT ...
  std::vector<std::size_t> at;
  for (const char* maker : {"BAKO", "COLT", "MARLIN", "MAUSER", "REMINGTON", "TIKKA"}) {
    at.push_back(report.find(std::string("    MANUFACTURER: ") + maker));
    // A missing name yields npos, the largest offset, which in last place would still count as
    // sorted; hence this separate check.
    EXPECT_NE(at.back(), std::string::npos) << maker;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // The old name must be gone as well, or the entry could be listed under both.
  EXPECT_EQ(report.find("SAKO"), std::string::npos);
}

// A listing printed through CUPS's lp (a stand-in on PATH) arrives in
// UTF-8, and the report file is UTF-8 when ARMOTHEK_REPORT_CHARSET asks.
TEST(SearchEndToEnd, PrintJobsToLpAndAskedForReportFilesAreUtf8) {
  platform::TestFolder dir;
  // A hex escape takes in every hex digit that follows; it ends here because L is not one.
  constexpr Gun kGerman[] = {{"RIFLE", "BOLT ACTION", "M\x9aLLER"}};  // MÜLLER in CP437
  SeedCatalogue(dir.path(), kGerman);
  platform::TestFolder bin;
  {
    // The inner block closes the script before anything runs it.
    std::ofstream lp(bin / "lp");
    lp << "#!/bin/sh\ncat >> '" << (dir / "printed") << "'\n";
  }
  // A file made by ofstream is not executable, and the shell's PATH search needs it to be.
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  TmuxSession s("ARMOMAIN", dir.path(),
                {"PATH=" + bin.path() + ":" + (path != nullptr ? path : ""),
                 "ARMOTHEK_REPORT_CHARSET=utf-8"});
  ASSERT_TRUE(s.WaitFor("INDEX [ ON  ]")) << s.Row(25);
  s.Text("3");
  ASSERT_TRUE(s.WaitFor("ENTER THE INFORMATION"));
  // One F2 moves from MONITOR to CONTINUOUS, the printer; three reach DISK.
  s.Keys({"F2"});
  ASSERT_TRUE(s.WaitFor("CONTINUOUS")) << s.Row(25);
  s.Keys({"F4"});
  ASSERT_TRUE(s.WaitFor("F3 - By Manufacturer"));
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitFor("NO OTHER MATCHES FOUND")) << s.Row(18);
  s.Text("x");
  // The second listing ends with the same notice, so this one must vanish first, or the later wait
  // could be met by the old text.
  ASSERT_TRUE(s.WaitForGone("NO OTHER MATCHES FOUND"));
  s.Keys({"F2", "F2", "F2"});  // the search screen starts at MONITOR again
  ASSERT_TRUE(s.WaitFor("DISK")) << s.Row(25);
  s.Keys({"F4"});
  ASSERT_TRUE(s.WaitFor("use for this report:"));
  // With no name typed, the report goes to GUN.DOC.
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("F3 - By Manufacturer"));
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitFor("NO OTHER MATCHES FOUND")) << s.Row(18);
  s.Text("x");
  ASSERT_TRUE(s.WaitForGone("NO OTHER MATCHES FOUND"));
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
  for (const char* file : {"printed", "GUN.DOC"}) {
    std::ifstream in(dir / file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The single CP437 byte 9A must arrive as the two bytes C3 9C.
    EXPECT_NE(text.find("    MANUFACTURER: M\xc3\x9cLLER"), std::string::npos) << file << ": " << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace e2e
