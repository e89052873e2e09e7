// The host file layer on a real full disk: a failed write leaves no partial
// bytes behind, and a reservation takes space that later writes can use.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "platform/small_disk.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

// The file's bytes (compared whole, reported by their length).
std::string Contents(FileSystem& fs, FileId id) {
  std::uint64_t size = 0;
  EXPECT_EQ(fs.Size(id, &size), 0);
  std::string bytes(size, '\0');
  std::size_t got = 0;
  EXPECT_EQ(fs.Read(id, 0, bytes.data(), bytes.size(), &got), 0);
  return bytes;
}

TEST(FullDisk, FailedWritesLeaveTheFileAsItWasAndReservedSpaceStaysUsable) {
  TestFolder dir;
  SmallDisk disk(dir.path(), 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << "no small disk here (" << disk.refusal() << ")";
  FileSystem& fs = HostFileSystem();
  FileId id = 0;
  ASSERT_EQ(fs.Open(dir / "F", OpenHow::kCreateNew, true, &id), 0);
  const std::string first(1000, 'a');
  ASSERT_EQ(fs.Write(id, 0, first.data(), first.size()), 0);
  disk.Fill();

  // The write fits part-way into the file's last block; the part is cut off.
  const std::string more(8192, 'b');
  EXPECT_EQ(fs.Write(id, 1000, more.data(), more.size()), ENOSPC);
  EXPECT_TRUE(Contents(fs, id) == first) << Contents(fs, id).size();
  EXPECT_EQ(fs.Reserve(id, 1000, more.size()), ENOSPC);
  EXPECT_TRUE(Contents(fs, id) == first) << Contents(fs, id).size();

  // Space taken while there was some is there for the write later; the
  // reservation itself leaves the file as it was.
  disk.Empty();
  ASSERT_EQ(fs.Reserve(id, 1000, more.size()), 0);
  EXPECT_TRUE(Contents(fs, id) == first) << Contents(fs, id).size();
  disk.Fill();
  EXPECT_EQ(fs.Write(id, 1000, more.data(), more.size()), 0);
  EXPECT_TRUE(Contents(fs, id) == first + more) << Contents(fs, id).size();
  EXPECT_EQ(fs.Close(id), 0);
}

}  // namespace
}  // namespace platform
