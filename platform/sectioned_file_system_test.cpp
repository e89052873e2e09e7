/*
 * Checks SectionedFileSystem over the host's real file system: before_change must be called once
 * ahead of every change tried here, and a nonzero answer from it must come back as the call's
 * error with nothing changed. The fixture puts counters and a settable answer behind the
 * callbacks, and the tests compare those counters around calls made in a temporary folder.
 */
#include "platform/sectioned_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/test_folder.h"

namespace platform {
namespace {

struct Sections : ::testing::Test {
  Sections() {
    // refuse is read at each call, so a test can turn refusals on later by assigning an errno
    // value; 0 lets changes through.
    fs.before_change = [this] {
      ++asked;
      return refuse;
    };
    fs.end_section = [this] { ++ended; };
  }
  TestFolder dir;
  SectionedFileSystem fs{HostFileSystem()};
  int asked = 0;
  int ended = 0;
  int refuse = 0;
};

TEST_F(Sections, EveryChangeAsksFirstAndReadsNeverDo) {
  FileId id = 0;
  ASSERT_EQ(fs.Open(dir / "A", OpenHow::kCreateIfMissing, true, &id), 0);
  // A was missing, so this open creates it and counts as a change; the kExisting open further down
  // does not.
  EXPECT_EQ(asked, 1);

  char c;
  std::size_t got = 0;
  std::uint64_t size = 0;
  bool exists = false;
  FileId again = 0;
  std::vector<std::string> names;
  ASSERT_EQ(fs.Read(id, 0, &c, 1, &got), 0);
  ASSERT_EQ(fs.Size(id, &size), 0);
  ASSERT_EQ(fs.Sync(id), 0);
  ASSERT_EQ(fs.Exists(dir / "A", &exists), 0);
  ASSERT_EQ(fs.ListFolder(dir.path(), &names), 0);
  ASSERT_EQ(fs.Open(dir / "A", OpenHow::kExisting, true, &again), 0);
  EXPECT_EQ(asked, 1);

  // The entries run in this order on one folder and depend on each other: B is created, renamed to
  // C and then removed, and F is made before it is removed. The create entry also closes its file,
  // so a count of one shows that Close does not ask.
  const struct {
    const char* what;
    std::function<int()> change;
  } changes[] = {
      {"write", [&] { return fs.Write(id, 0, "z", 1); }},
      {"reserve", [&] { return fs.Reserve(id, 0, 10); }},
      {"truncate", [&] { return fs.Truncate(id, 0); }},
      {"make folder", [&] { return fs.MakeFolder(dir / "F"); }},
      {"create", [&] { FileId n = 0; return fs.Open(dir / "B", OpenHow::kCreateNew, true, &n) || fs.Close(n); }},
      {"rename", [&] { return fs.Rename(dir / "B", dir / "C"); }},
      {"remove", [&] { return fs.Remove(dir / "C"); }},
      {"remove folder", [&] { return fs.RemoveFolder(dir / "F"); }},
  };
  for (const auto& ch : changes) {
    const int before = asked;
    EXPECT_EQ(ch.change(), 0) << ch.what;
    EXPECT_EQ(asked, before + 1) << ch.what;
  }
  fs.EndSection();
  EXPECT_EQ(ended, 1);
  fs.Close(id);
  fs.Close(again);
}

TEST_F(Sections, ARefusedChangeDoesNothing) {
  refuse = EACCES;
  FileId id = 0;
  EXPECT_EQ(fs.Open(dir / "A", OpenHow::kCreateIfMissing, true, &id), EACCES);
  EXPECT_EQ(fs.MakeFolder(dir / "F"), EACCES);
  // Starts as true, so the first check passes only if Exists really writes its answer.
  bool exists = true;
  ASSERT_EQ(fs.Exists(dir / "A", &exists), 0);
  EXPECT_FALSE(exists);
  ASSERT_EQ(fs.Exists(dir / "F", &exists), 0);
  EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace platform
