// The names typed at the prompts for a file to write or to read.

#include "utility/output_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/test_folder.h"

namespace utility {
namespace {

// Runs the same typed text through both functions, so a row shows where the rules part: a dot is
// refused for a file to write but starts the extension of a file to read.
TEST(FileNamePrompts, ReportFilesTakeNoExtensionAndFilesToReadMay) {
  struct Case {
    const char* typed;
    const char* output;  // nullptr: asked again
    const char* input;
  };
  // "B:ABCDEFGH" passes with ten characters because the drive's two are not counted, while
  // "ABCDEFGHI" fails with nine.
  const Case cases[] = {
      {"", "GUNS.CSV", "GUNS.CSV"},
      {"NEW", "NEW.CSV", "NEW.CSV"},
      {"  NEW ", "NEW.CSV", "NEW.CSV"},
      {"B:ABCDEFGH", "B:ABCDEFGH.CSV", "B:ABCDEFGH.CSV"},
      {"ABCDEFGHI", nullptr, nullptr},
      {"B:", nullptr, nullptr},
      {"NEW.TXT", nullptr, "NEW.TXT"},
      {"  b:guns.csv  ", nullptr, "b:guns.csv"},
      {"B:ABCDEFGH.CSV", nullptr, "B:ABCDEFGH.CSV"},
      {"ABCDEFGHI.CSV", nullptr, nullptr},
      {"NEW.CSVX", nullptr, nullptr},
      {"NEW.", nullptr, nullptr},
      {".CSV", nullptr, nullptr},
      {"B:.CSV", nullptr, nullptr},
      {"NEW.TAR.GZ", nullptr, nullptr},
      {"NE:W.CSV", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> output = OutputFileName(c.typed, "GUNS", "CSV").name;
    const std::optional<std::string> input = InputFileName(c.typed, "GUNS", "CSV").name;
    // A refusal and a nullptr both become "(again)", so one comparison serves names and refusals,
    // and no string is built from a null pointer.
    EXPECT_EQ(output.value_or("(again)"), c.output ? c.output : "(again)") << c.typed;
    EXPECT_EQ(input.value_or("(again)"), c.input ? c.input : "(again)") << c.typed;
  }
}

// A name asked for again says why.
TEST(FileNamePrompts, SayWhyTheyAskAgain) {
  platform::TestFolder folder;
  // The one case with a drive, "B:", is refused by the name rules before a host path is asked for.
  const platform::DosNames names(platform::HostFileSystem(), folder.path(), [](char) { return std::string(); });
  // "OUT/" is refused for its trailing slash before the disk is looked at; "./OUT" passes that
  // test and is refused because a folder stands there.
  std::filesystem::create_directory(folder / "OUT");
  // The case types "LINK": the name rules accept it and add the extension, so the refusal comes
  // from the link found on the disk.
  std::filesystem::create_symlink("/etc/passwd", folder / "LINK.CSV");
  struct Case {
    const char* typed;
    bool reading;
    const char* why;
  } cases[] = {
      {"ABCDEFGHI", false, "Too long: at most 8 characters after a drive."},
      {"MINE.CSV", false, "No extension, please: .CSV is added to the name."},
      {"B:", false, "A drive alone: type a file name after it."},
      {"NE:W", false, "Not a file name: a colon only after a drive letter."},
      {"NEW.TAR.GZ", true, "Not a DOS file name: after the dot an extension of 1 to 3 characters."},
      {"none/out.csv", false, "No such folder: none."},
      {"OUT/", false, "A folder: type the file's name after it."},
      {"./OUT", false, "A folder: type the file's name after it."},
      {"LINK", false, "A symbolic link: nothing is written through one; type another name."},
  };
  for (const Case& c : cases) {
    const TypedFile typed = ChooseFile(names, c.typed, "GUNS", "CSV", c.reading);
    EXPECT_FALSE(typed.file) << c.typed;
    // The whole text is compared, so rewording a refusal in ChooseFile or the name functions means
    // changing it here too.
    EXPECT_EQ(typed.refusal, c.why) << c.typed;
  }
}

// A path is taken as typed, from the data folder or the home folder, and
// a file to read may be reached through a link.
TEST(FileNamePrompts, TakeAPathAsTyped) {
  platform::TestFolder folder;
  const platform::DosNames names(platform::HostFileSystem(), folder.path(), [](char) { return std::string(); });
  // The folder has to exist for "out/guns.csv" to be taken, but the file itself does not: a
  // missing output is accepted.
  std::filesystem::create_directory(folder / "out");
  std::ofstream(folder / "in.csv") << "x";
  // Read through "./link.csv", this link is accepted; with reading false the same name would be
  // refused.
  std::filesystem::create_symlink(folder / "in.csv", folder / "link.csv");
  const char* home = std::getenv("HOME");
  // The expected host keeps the "./" as typed, since the data folder is put in front without
  // tidying the path.
  struct Case {
    std::string typed;
    bool reading;
    std::string host, shown;
  } cases[] = {
      {" out/guns.csv ", false, folder / "out/guns.csv", "out/guns.csv"},
      {folder / "out/g", false, folder / "out/g", folder / "out/g"},
      {"./link.csv", true, folder / "./link.csv", "./link.csv"},
      {"~/x.csv", false, std::string(home != nullptr ? home : "") + "/x.csv", "~/x.csv"},
  };
  for (const Case& c : cases) {
    // Without HOME there is no expected path to compare with, so the "~" case is left out.
    if (c.typed.starts_with("~") && home == nullptr) continue;
    const TypedFile typed = ChooseFile(names, c.typed, "GUNS", "CSV", c.reading);
    // ASSERT rather than EXPECT, because the lines below dereference the file; the refusal is
    // printed to show which rule stopped it.
    ASSERT_TRUE(typed.file) << c.typed << ": " << typed.refusal;
    EXPECT_EQ(typed.file->host, c.host);
    EXPECT_EQ(typed.file->shown, c.shown);
  }
}

}  // namespace
}  // namespace utility
