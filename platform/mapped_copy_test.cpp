// Copies out of a mapping whose file another program shortens.

#include "platform/mapped_copy.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/file_system.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

TEST(MappedCopy, PagesPastTheShortenedEndFailAndOtherFaultsStillEndTheProcess) {
  TestFolder dir;
  FileSystem& fs = HostFileSystem();
  FileId id = 0;
  ASSERT_EQ(fs.Open(dir / "F", OpenHow::kCreateNew, true, &id), 0);
  const std::string bytes(64 * 1024, 'x');
  ASSERT_EQ(fs.Write(id, 0, bytes.data(), bytes.size()), 0);
  const std::uint8_t* view = nullptr;
  ASSERT_EQ(fs.Map(id, bytes.size(), &view), 0);

  std::uint8_t page[512];
  EXPECT_TRUE(CopyFromMapping(page, view + 40000, sizeof page));
  EXPECT_EQ(page[0], 'x');
  ASSERT_EQ(fs.Truncate(id, 8192), 0);
  EXPECT_FALSE(CopyFromMapping(page, view + 40000, sizeof page));
  EXPECT_FALSE(CopyFromMapping(page, view + 60000, sizeof page));  // caught again
  EXPECT_TRUE(CopyFromMapping(page, view + 4096, sizeof page));
  fs.Unmap(view, bytes.size());
  fs.Close(id);

  // A bus error outside a copy is not swallowed: the handler from before
  // (the sanitizer's, in its builds) or the default ends the process.
  EXPECT_DEATH(raise(SIGBUS), "");
}

}  // namespace
}  // namespace platform
