// The rules that find the data folder, in their order.

#include "utility/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/test_folder.h"

namespace utility {
namespace {

TEST(DataFolder, GivenThenEnvironmentThenACatalogueHereThenTheDefault) {
  platform::TestFolder here;
  platform::FileSystem& fs = platform::HostFileSystem();
  FolderChoices c;
  c.current = here.path();
  c.default_folder = "/home/u/.local/share/armothek";
  // Each row gives the choices, a file to put in the current folder, and the folder and source
  // expected. ARMS.DAT appears twice: unnamed, the search is for GUNS.DAT and falls through to the
  // default; with the catalogue named ARMS it is found.
  struct Case {
    std::string given, environment, file_here, catalogue;
    bool handed_on;
    std::string folder;
    FolderSource source;
  } cases[] = {
      {"", "", "", "", false, c.default_folder, FolderSource::kDefault},
      {"", "", "guncat.ksv", "", false, here.path(), FolderSource::kCurrent},  // found whatever its case
      {"", "", "ARMS.DAT", "", false, c.default_folder, FolderSource::kDefault},
      {"", "", "ARMS.DAT", "ARMS", false, here.path(), FolderSource::kCurrent},
      {"", "/srv/guns", "GUNCAT.KSV", "", false, "/srv/guns", FolderSource::kEnvironment},
      {"mine", "/srv/guns", "", "", false, here / "mine", FolderSource::kGiven},
      {"/abs", "/srv/guns", "", "", true, here.path(), FolderSource::kCatalogueProgram},
  };
  for (const Case& k : cases) {
    // Emptied for each row, since a GUNCAT.KSV left by an earlier one would make the current
    // folder win where the default is expected. The folder itself goes too, so it is made again.
    std::filesystem::remove_all(here.path());
    std::filesystem::create_directory(here.path());
    if (!k.file_here.empty()) std::ofstream(here / k.file_here) << "x";
    c.given = k.given;
    c.environment = k.environment;
    c.catalogue = k.catalogue;
    c.handed_on = k.handed_on;
    const DataFolder d = ChooseDataFolder(c, fs);
    EXPECT_EQ(d.path, k.folder) << k.given << "|" << k.environment << "|" << k.file_here;
    EXPECT_EQ(d.source, k.source) << k.given << "|" << k.environment << "|" << k.file_here;
  }
  // The last row left handed_on true, which alone would choose the current folder. Fresh choices
  // and an empty folder leave only the default rule, with nothing to give.
  c = FolderChoices{};
  c.current = here.path();
  EXPECT_EQ(ChooseDataFolder(c, fs).path, "");  // no home folder: nowhere to look
}

TEST(DataFolder, MakesTheFoldersAboveItThatAreMissing) {
  platform::TestFolder here;
  EXPECT_EQ(MakeFolders(platform::HostFileSystem(), here / "a/b/c"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(here / "a/b/c"));
  // Asking again for a folder that is there succeeds and changes nothing.
  EXPECT_EQ(MakeFolders(platform::HostFileSystem(), here / "a/b/c"), 0);
  std::ofstream(here / "file") << "x";
  // The parent exists, so the climb stops there without an error; making a folder inside a plain
  // file then fails, and that error must come back.
  EXPECT_NE(MakeFolders(platform::HostFileSystem(), here / "file/d"), 0);
}

}  // namespace
}  // namespace utility
