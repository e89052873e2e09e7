// The host file layer: on a real full disk a failed write leaves no partial
// bytes behind, and a reservation takes space that later writes can use;
// removing a folder never follows a link.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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

// A folder removed with what it holds: links inside go as links, and a link
// in the folder's own place is refused; what the links point to stays.
TEST(RemoveFolder, RemovesLinksInsideAndRefusesALinkInItsPlace) {
  namespace fs = std::filesystem;
  TestFolder dir;
  fs::create_directories(dir / "victim/inner");
  std::ofstream(dir / "victim/inner/kept") << "k";
  std::ofstream(dir / "victim/file") << "v";
  fs::create_directories(dir / "D/sub");
  std::ofstream(dir / "D/sub/f") << "f";
  fs::create_directory_symlink("../victim", dir / "D/to-folder");
  fs::create_symlink("../victim/file", dir / "D/to-file");
  fs::create_directory_symlink("victim", dir / "L");

  EXPECT_NE(HostFileSystem().RemoveFolder(dir / "L"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "L"));
  EXPECT_EQ(HostFileSystem().RemoveFolder(dir / "D"), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "D")));
  EXPECT_TRUE(fs::exists(dir / "victim/inner/kept"));
  EXPECT_TRUE(fs::exists(dir / "victim/file"));
  EXPECT_EQ(HostFileSystem().RemoveFolder(dir / "D"), ENOENT);
}

// A link or a second hard link where the program opens a file is refused,
// unless the name is one that may be a link; what it points to is never
// changed by a refused open.
TEST(Links, AnOpenRefusesALinkUnlessTheNameMayBeOne) {
  namespace fs = std::filesystem;
  TestFolder dir;
  std::ofstream(dir / "victim") << "v";
  fs::create_symlink("victim", dir / "L");
  fs::create_hard_link(dir / "victim", dir / "H");
  FileSystem& host = HostFileSystem();
  struct Case {
    const char* name;
    OpenHow how;
    bool writable;
    Links links;
    int err;
  } cases[] = {
      {"L", OpenHow::kExisting, false, Links::kRefused, ELOOP},
      {"L", OpenHow::kExisting, true, Links::kRefused, ELOOP},
      {"L", OpenHow::kCreateIfMissing, true, Links::kRefused, ELOOP},
      {"L", OpenHow::kCreateNew, true, Links::kFollowed, EEXIST},
      {"L", OpenHow::kExisting, true, Links::kFollowed, 0},
      {"H", OpenHow::kExisting, true, Links::kRefused, EMLINK},
      {"H", OpenHow::kExisting, false, Links::kRefused, 0},
      {"H", OpenHow::kExisting, true, Links::kFollowed, 0},
  };
  for (const Case& c : cases) {
    FileId id = 0;
    EXPECT_EQ(host.Open(dir / c.name, c.how, c.writable, &id, c.links), c.err) << c.name;
    if (id != 0) host.Close(id);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "L"));
  EXPECT_EQ(fs::file_size(dir / "victim"), 1u);

  NodeKind kind = NodeKind::kOther;
  for (const auto& [name, want] : {std::pair{"L", NodeKind::kLink}, {"victim", NodeKind::kFile},
                                   {".", NodeKind::kFolder}, {"missing", NodeKind::kMissing}}) {
    EXPECT_EQ(host.KindOf(dir / name, &kind), 0);
    EXPECT_EQ(kind, want) << name;
  }
}

// Files are made 0600 and folders 0700, less what the umask takes away.
TEST(Modes, NewFilesAndFoldersArePrivateUnderEveryUmask) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{002}, mode_t{077}, mode_t{0277}}) {
    TestFolder dir;
    const mode_t old_mask = ::umask(mask);
    FileId id = 0;
    EXPECT_EQ(HostFileSystem().Open(dir / "F", OpenHow::kCreateNew, true, &id), 0);
    HostFileSystem().Close(id);
    EXPECT_EQ(HostFileSystem().MakeFolder(dir / "D"), 0);
    ::umask(old_mask);
    struct stat st;
    ASSERT_EQ(::stat((dir / "F").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600 & ~mask) << mask;
    ASSERT_EQ(::stat((dir / "D").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700 & ~mask) << mask;
  }
}

TEST(SyncFolder, SyncsAFolderAndNamesAMissingOne) {
  TestFolder dir;
  EXPECT_EQ(HostFileSystem().SyncFolder(dir.path()), 0);
  EXPECT_EQ(HostFileSystem().SyncFolder(dir / "missing"), ENOENT);
}

}  // namespace
}  // namespace platform
