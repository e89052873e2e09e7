// The checked copy of a file a block at a time: byte for byte at any
// length, a full disk found before a byte is written, and a copy that the
// disk gives back otherwise refused.

#include "catalogue/files/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "catalogue/files/file_test_support.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"

namespace catalogue {
namespace {

ByteVector Pattern(std::size_t length) {
  ByteVector bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(CopyFileChecked, CopiesByteForByteAtAnyLength) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock * 5 / 2}) {
    SCOPED_TRACE(length);
    TestCatalogue cat;
    cat.Store("FROM", Pattern(length));
    const std::string to = (cat.folder / "TO");
    EXPECT_EQ(CopyFileChecked(cat.dos_names, (cat.folder / "FROM"), to), length);
    EXPECT_EQ(cat.Load("TO"), Pattern(length));
  }
}

// The copy's space is taken before its first write: a full disk stops it
// with nothing written, and once the space is taken the disk filling up
// does not stop it part-way.
TEST(CopyFileChecked, TakesItsSpaceBeforeItWrites) {
  constexpr std::size_t kLength = (std::size_t{1} << 20) * 5 / 2;
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Store("FROM", Pattern(kLength));
  faulty.FillDiskAt(1);
  try {
    CopyFileChecked(cat.dos_names, cat.folder / "FROM", cat.folder / "TO");
    FAIL() << "copied onto a full disk";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDiskFull);
  }
  EXPECT_TRUE(cat.Load("TO").empty());
  faulty.FillDiskAt(2);
  EXPECT_EQ(CopyFileChecked(cat.dos_names, cat.folder / "FROM", cat.folder / "TO"), kLength);
  EXPECT_EQ(cat.Load("TO"), Pattern(kLength));
}

TEST(CopyFileChecked, ACopyTheDiskGivesBackOtherwiseIsAMediaError) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Store("FROM", Pattern(5000));
  const std::string to = (cat.folder / "TO");
  int opens = 0;
  // The copy is opened to be written and then to be read back: before the
  // reading, a byte of it changes.
  faulty.BeforeEach(platform::FaultyFileSystem::kOpen, [&](const std::string& path) {
    if (path != to || ++opens != 2) return;
    ByteVector changed = cat.Load("TO");
    changed[4321] ^= 1;
    cat.Store("TO", changed);
  });
  try {
    CopyFileChecked(cat.dos_names, (cat.folder / "FROM"), to);
    FAIL() << "a changed copy passed";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDiskMedia);
    EXPECT_EQ(e.path, to);
  }
}

}  // namespace
}  // namespace catalogue
