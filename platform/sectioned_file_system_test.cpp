#include "platform/sectioned_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/test_folder.h"

namespace platform {
namespace {

struct Sections : ::testing::Test {
  Sections() {
    fs.begin = [this] {
      ++begun;
      return refuse;
    };
    fs.end = [this] { ++ended; };
  }
  TestFolder dir;
  SectionedFileSystem fs{HostFileSystem()};
  int begun = 0;
  int ended = 0;
  int refuse = 0;
};

TEST_F(Sections, TheFirstChangeBeginsASectionAndReadsNeverDo) {
  FileId id = 0;
  ASSERT_EQ(fs.Open(dir / "A", OpenHow::kCreateIfMissing, true, &id), 0);
  EXPECT_EQ(begun, 1);
  ASSERT_EQ(fs.Write(id, 0, "xy", 2), 0);
  ASSERT_EQ(fs.Truncate(id, 1), 0);
  EXPECT_EQ(begun, 1);  // one check for the whole section
  fs.EndSection();
  fs.EndSection();
  EXPECT_EQ(ended, 1);

  char c;
  std::size_t got = 0;
  std::uint64_t size = 0;
  bool exists = false;
  FileId again = 0;
  ASSERT_EQ(fs.Read(id, 0, &c, 1, &got), 0);
  ASSERT_EQ(fs.Size(id, &size), 0);
  ASSERT_EQ(fs.Exists(dir / "A", &exists), 0);
  ASSERT_EQ(fs.Open(dir / "A", OpenHow::kExisting, true, &again), 0);
  EXPECT_EQ(begun, 1);
  EXPECT_FALSE(fs.in_section());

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
    const int before = begun;
    EXPECT_EQ(ch.change(), 0) << ch.what;
    EXPECT_EQ(begun, before + 1) << ch.what;
    fs.EndSection();
  }
  fs.Close(id);
  fs.Close(again);
}

TEST_F(Sections, ARefusedBeginChangesNothingAndTheNextChangeAsksAgain) {
  refuse = EACCES;
  FileId id = 0;
  EXPECT_EQ(fs.Open(dir / "A", OpenHow::kCreateIfMissing, true, &id), EACCES);
  EXPECT_EQ(fs.MakeFolder(dir / "F"), EACCES);
  bool exists = true;
  ASSERT_EQ(fs.Exists(dir / "A", &exists), 0);
  EXPECT_FALSE(exists);
  EXPECT_EQ(begun, 2);
  fs.EndSection();
  EXPECT_EQ(ended, 0);  // no section was open

  refuse = 0;
  EXPECT_EQ(fs.MakeFolder(dir / "F"), 0);
  EXPECT_TRUE(fs.in_section());
}

}  // namespace
}  // namespace platform
