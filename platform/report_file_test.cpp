/*
 * Checks ReportFile on real files in a test folder, reading them back while the report is still
 * open. The cases cover emptying an old file, both charsets, moving on to a next file, and the
 * error numbers of openings and writes that fail.
 */
#include "platform/report_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos_errors.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The order of the members matters: names is built from dir, and destruction runs backwards, so
// file is closed before the folder object goes. Only drive B has a folder; other letters give an
// empty string.
struct ReportFileTest : ::testing::Test {
  ReportFileTest()
      : names(HostFileSystem(), dir.path(),
              [this](char d) { return d == 'B' ? dir / "drive-b" : std::string(); }) {
    std::filesystem::create_directory(dir / "drive-b");
  }
  TestFolder dir;
  DosNames names;
  ReportFile file;
};

TEST_F(ReportFileTest, ReplacesAnOldFileAndWritesThroughAtOnce) {
  std::ofstream(dir / "GUN.DOC") << "an older and longer report\r\n";
  file.Open(names, "GUN.DOC");
  file.WriteLine("LISTING");
  file.Write("TOTAL");
  // Readable in full while the file is still open: nothing waits in memory.
  EXPECT_EQ(Contents(dir / "GUN.DOC"), "LISTING\r\nTOTAL");
  file.Flush();
  EXPECT_TRUE(file.is_open());
}

TEST_F(ReportFileTest, IsCp437UnlessSetToUtf8WithItsLineEndsEitherWay) {
  file.Open(names, "GUN.DOC");
  file.WriteLine("F\x81R");  // "für"
  EXPECT_EQ(Contents(dir / "GUN.DOC"), "F\x81R\r\n");
  file.set_charset(TextCharset::kUtf8);
  // Opening the same name again empties it, so the CP437 line is gone; the charset set before the
  // opening stays in force.
  file.Open(names, "GUN.DOC");
  // Byte 0x81 becomes the two bytes C3 BC and the shade 0xB1 the three bytes E2 96 92.
  file.WriteLine("F\x81R \xb1");
  EXPECT_EQ(Contents(dir / "GUN.DOC"), "F\xc3\xbcR \xe2\x96\x92\r\n");
}

TEST_F(ReportFileTest, OpeningTheNextClosesTheLast) {
  file.Open(names, "FIRST.DOC");
  file.WriteLine("one");
  file.Open(names, "B:SECOND.DOC");
  file.WriteLine("two");
  EXPECT_EQ(file.dos_name(), "B:SECOND.DOC");
  EXPECT_EQ(Contents(dir / "FIRST.DOC"), "one\r\n");
  EXPECT_EQ(Contents(dir / "drive-b/SECOND.DOC"), "two\r\n");
}

TEST_F(ReportFileTest, FailuresAreErrorNumbers) {
  // Gives 0 when the opening succeeds, which none of the expected numbers equals.
  auto number_of = [&](const char* name) {
    try {
      file.Open(names, name);
    } catch (const DosError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(number_of("C:GUN.DOC"), kErrDiskNotReady);  // a drive with no folder
  EXPECT_EQ(number_of("NOWHERE\\GUN.DOC"), kErrPathNotFound);
  // A link in the report's name is refused, and what it points to kept.
  std::ofstream(dir / "victim") << "precious";
  // The relative target is resolved from the link's own folder, so it names the file just written.
  std::filesystem::create_symlink("victim", dir / "LINKED.DOC");
  EXPECT_EQ(number_of("LINKED.DOC"), kErrPathFileAccess);
  EXPECT_EQ(Contents(dir / "victim"), "precious");
  // The failed openings left no file held, which the write below relies on to be refused.
  EXPECT_FALSE(file.is_open());
  try {
    file.WriteLine("lost");
    FAIL() << "a write without a file must fail";
  } catch (const DosError& e) {
    EXPECT_EQ(e.number, kErrIllegalCall);
  }
}

}  // namespace
}  // namespace platform
