#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/test_folder.h"

namespace platform {
namespace {

TEST(DosNames, ResolvesNamesDrivesAndCase) {
  TestFolder dir;
  TestFolder drive_b;
  std::filesystem::create_directory(dir / "data");
  std::ofstream(dir / "guns.dat") << "x";
  DosNames names(HostFileSystem(), dir.path(), [&](char d) {
    return d == 'B' ? drive_b.path() : std::string();
  });
  struct Case {
    std::string_view dos;
    int err;
    std::string host;
  } cases[] = {
      {"GUNS.MDR", 0, dir / "GUNS.MDR"},          // new names are upper case
      {"guns.mdr", 0, dir / "GUNS.MDR"},
      {"GUNS.DAT", 0, dir / "guns.dat"},          // existing file, any case
      {"DATA\\ARMS.DAT", 0, dir / "data/ARMS.DAT"},  // backslash, folder case
      {"\\ARMS.DAT", 0, dir / "ARMS.DAT"},        // root of the current drive
      {"b:ARMS.DAT", 0, drive_b / "ARMS.DAT"},
      {"B:\\ARMS.DAT", 0, drive_b / "ARMS.DAT"},
      {"A:ARMS.DAT", ENXIO, ""},                  // drive without a folder
      {"", EINVAL, ""},
      {std::string_view("GU\0NS.DAT", 9), EINVAL, ""},  // not the file "GU"
      {"GU\x01NS.DAT", EINVAL, ""},
      {"\x8E" "RMS.DAT", 0, dir / "\xC3\x84RMS.DAT"},  // CP437 Ä as UTF-8
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(names.Resolve(c.dos, &host), c.err) << c.dos;
    if (c.err == 0) {
      EXPECT_EQ(host, c.host) << c.dos;
    }
  }
}

TEST(DosNames, DriveWhoseFolderIsMissingIsNotReady) {
  TestFolder dir;
  DosNames names(HostFileSystem(), dir.path(),
                 [&](char) { return dir / "no-such-folder"; });
  std::string host;
  EXPECT_EQ(names.Resolve("C:X.DAT", &host), ENXIO);
}

}  // namespace
}  // namespace platform
