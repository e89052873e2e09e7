// The index files built for a rebuild: what the engine itself would accept
// and keep working on, and the streaming writer's bytes the same as those of
// the file built whole.

#include "index_engine/index_file_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/dos_names.h"
#include "platform/test_folder.h"

namespace index_engine {
namespace {

void Store(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `count` keys in order with runs of equal keys, as a catalogue has them.
std::vector<SortedKey> Keys(std::size_t count) {
  std::vector<SortedKey> keys;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key = "K" + std::to_string(100000 + i / 7);
    key.resize(10, ' ');
    keys.push_back({key, static_cast<std::uint32_t>(i + 1)});
  }
  return keys;
}

TEST(IndexImage, AnEmptyIndexIsTheFileTheEngineCreates) {
  platform::TestFolder dir;
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  index_engine::IndexEngine engine(names);
  index_engine::IndexDescription d;
  d.key_expression = "GUNS.DAT:TYPE";
  index_engine::IndexHandle h = 0;
  ASSERT_EQ(engine.OpenIndex(&h, "NEW.NDX", index_engine::kCreateNew, &d), IndexStatus::kDone);
  ASSERT_EQ(engine.CloseIndex(&h), IndexStatus::kDone);

  EXPECT_EQ(BuildIndexImage({}, 10, "GUNS.DAT:TYPE"), Load(dir / "NEW.NDX"));
}

// Sizes around a rebuilt leaf (22 keys) and a rebuilt interior page (23
// subtrees).
class IndexImageSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(IndexImageSizes, IsSoundHoldsEveryKeyAndTakesFurtherUpdates) {
  const std::vector<SortedKey> keys = Keys(GetParam());
  platform::TestFolder dir;
  Store(dir / "I.NDX", *BuildIndexImage(keys, 10, "GUNS.DAT:CLASSIFICATION"));

  index_engine::IndexFileReport r = index_engine::CheckIndexFile(platform::HostFileSystem(), dir / "I.NDX");
  ASSERT_TRUE(r.sound()) << (r.problems.empty() ? "" : r.problems.front());
  EXPECT_EQ(r.header.key_expression, "GUNS.DAT:CLASSIFICATION");
  EXPECT_FALSE(r.header.unique);
  ASSERT_EQ(r.entries.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(r.entries[i].key, keys[i].key) << i;
    ASSERT_EQ(r.entries[i].record, keys[i].record) << i;
  }

  // The engine finds in it, and inserts into and deletes from it soundly.
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  index_engine::IndexEngine engine(names);
  index_engine::IndexDescription d;
  index_engine::IndexHandle h = 0;
  ASSERT_EQ(engine.OpenIndex(&h, "I.NDX", index_engine::kOpenExisting, &d), IndexStatus::kDone);
  std::string key;
  double record = 0;
  if (!keys.empty()) {
    ASSERT_EQ(engine.FindKey(h, &key, &record, index_engine::FindMode::kLast), IndexStatus::kDone);
    EXPECT_EQ(record, keys.back().record);
    ASSERT_EQ(engine.DeleteKey(h, keys.front().key, keys.front().record), IndexStatus::kDone);
  }
  for (std::size_t i = 0; i < 60; ++i) {
    const std::string k = i % 2 ? "A         " : "K100002   ";
    ASSERT_EQ(engine.InsertKey(h, k, static_cast<double>(900000 + i)), IndexStatus::kDone);
  }
  ASSERT_EQ(engine.CloseIndex(&h), IndexStatus::kDone);
  r = index_engine::CheckIndexFile(platform::HostFileSystem(), dir / "I.NDX");
  EXPECT_TRUE(r.sound()) << (r.problems.empty() ? "" : r.problems.front());
  EXPECT_EQ(r.entries.size(), keys.size() + 60 - (keys.empty() ? 0 : 1));
}

// The room a rebuild leaves: three more keys go into a leaf without a
// split, and the tree that could not fit with that room is packed full.
TEST(IndexImage, LeavesRoomInEveryPageUnlessPackedFullToFit) {
  const std::vector<SortedKey> keys = Keys(22 * 23 * 4);
  platform::TestFolder dir;
  const std::vector<std::uint8_t> image = *BuildIndexImage(keys, 10, "");
  Store(dir / "I.NDX", image);
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  index_engine::IndexEngine engine(names);
  index_engine::IndexDescription d;
  index_engine::IndexHandle h = 0;
  ASSERT_EQ(engine.OpenIndex(&h, "I.NDX", index_engine::kOpenExisting, &d), IndexStatus::kDone);
  for (const char* k : {"K100050   ", "K100050   ", "K100050   ", "K100200   ", "K100200   "}) {
    ASSERT_EQ(engine.InsertKey(h, k, 999999), IndexStatus::kDone);
  }
  ASSERT_EQ(engine.CloseIndex(&h), IndexStatus::kDone);
  EXPECT_EQ(Load(dir / "I.NDX").size(), image.size());  // no page added

  // More keys than leaves with room could hold within the page numbers.
  EXPECT_TRUE(IndexFileWriter(std::uint64_t{65535} * 22, 10, "", nullptr).fits());
}

std::vector<std::uint8_t> Streamed(const std::vector<SortedKey>& keys) {
  std::vector<std::uint8_t> file;
  IndexFileWriter writer(keys.size(), 10, "GUNS.DAT:TYPE", [&](std::uint32_t page, const std::uint8_t* bytes) {
    const std::size_t at = std::size_t{page} * index_engine::kPageSize;
    if (file.size() < at + index_engine::kPageSize) file.resize(at + index_engine::kPageSize);
    std::memcpy(file.data() + at, bytes, index_engine::kPageSize);
  });
  EXPECT_TRUE(writer.fits());
  for (const SortedKey& k : keys) writer.Add(reinterpret_cast<const std::uint8_t*>(k.key.data()), k.record);
  writer.Finish();
  return file;
}

// Every count up to two full interior levels (22 keys to a leaf, 23
// subtrees to an interior page), and around three.
TEST(IndexWriter, WritesTheBytesOfTheFileBuiltWhole) {
  std::vector<std::size_t> counts;
  for (std::size_t n = 0; n <= 1100; ++n) counts.push_back(n);
  for (std::size_t n : {11131, 11132, 11133, 11637, 11638, 11639, 12167}) counts.push_back(n);
  for (std::size_t n : counts) {
    const std::vector<SortedKey> keys = Keys(n);
    ASSERT_EQ(Streamed(keys), *BuildIndexImage(keys, 10, "GUNS.DAT:TYPE")) << n << " keys";
  }
}

// The largest tree that fits ends on page 65,535; one key more does not fit.
TEST(IndexWriter, FitsUpToTheLastPageNumber) {
  std::uint64_t low = 1, high = std::uint64_t{65535} * 25;
  const auto fits = [](std::uint64_t n) { return IndexFileWriter(n, 10, "", nullptr).fits(); };
  ASSERT_TRUE(fits(low));
  ASSERT_FALSE(fits(high));
  while (high - low > 1) (fits((low + high) / 2) ? low : high) = (low + high) / 2;
  std::uint32_t last_page = 0;
  IndexFileWriter writer(low, 10, "", [&](std::uint32_t page, const std::uint8_t*) {
    last_page = std::max(last_page, page);
  });
  const std::string key(10, 'K');
  for (std::uint64_t n = 0; n < low; ++n) {
    writer.Add(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::uint32_t>(n + 1));
  }
  writer.Finish();
  EXPECT_EQ(last_page, 65535u);
}

TEST(IndexWriterDeathTest, BrokenPromisesStopTheProgram) {
  const auto writer = [](std::uint64_t count) {
    return std::make_unique<IndexFileWriter>(count, 10, "", [](std::uint32_t, const std::uint8_t*) {});
  };
  const auto key = [](const char* text) { return reinterpret_cast<const std::uint8_t*>(text); };
  EXPECT_DEATH(
      {
        auto w = writer(2);
        w->Add(key("K000000002"), 1);
        w->Add(key("K000000001"), 2);
      },
      "keys are added in ascending order");
  EXPECT_DEATH(
      {
        auto w = writer(1);
        w->Add(key("K000000001"), 1);
        w->Add(key("K000000001"), 2);
      },
      "no more keys are added than planned");
  EXPECT_DEATH(writer(2)->Finish(), "Finish follows the last of the keys planned");
  EXPECT_DEATH(
      {
        auto w = writer(0);
        w->Finish();
        w->Finish();
      },
      "once");
  EXPECT_DEATH(writer(std::uint64_t{65535} * 25)->Add(key("K000000001"), 1), "does not fit");
}

INSTANTIATE_TEST_SUITE_P(Sizes, IndexImageSizes,
                         testing::Values(0, 1, 22, 23, 24, 33, 506, 507, 508, 529, 17000),
                         [](const testing::TestParamInfo<std::size_t>& p) {
                           return std::to_string(p.param) + "_keys";
                         });

}  // namespace
}  // namespace index_engine
