// The external sort on its own: keys of several lists in any order come
// back per list in key order, equal keys by record number, whether they
// fit in one run or spill into many, and the temporary file of the runs
// lives only while it is needed.

#include "catalogue/upkeep/key_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/files/file_test_support.h"
#include "catalogue/upkeep/index_rebuild.h"

namespace catalogue {
namespace {

using Key = std::tuple<std::string, std::uint32_t>;

std::vector<Key> ReadAll(const KeyRuns& runs, int list) {
  std::vector<Key> out;
  KeyRuns::Reader r = runs.Read(list);
  const std::uint8_t* key = nullptr;
  std::uint32_t record = 0;
  while (r.Next(&key, &record)) {
    out.emplace_back(std::string(reinterpret_cast<const char*>(key), KeyRuns::kKeyLength), record);
  }
  return out;
}

// A key from few enough texts that many repeat; bytes above 127 sort above
// the letters, as the index files compare them.
std::string RandomKey(std::mt19937& random) {
  static const char* const kTexts[] = {"RIFLE", "PISTOL", "SHOTGUN", "\x9a" "BERG", "", "A"};
  std::string key = kTexts[random() % 6];
  key.resize(KeyRuns::kKeyLength, ' ');
  return key;
}

class KeyRunsSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(KeyRunsSizes, GivesEachListBackInOrderWithEqualKeysByRecord) {
  TestCatalogue t;
  const std::string temp = t.folder / "SORT.TMP";
  // List 1 stays empty; records are added out of order, as a check gathers
  // the keys of an index file, and some records come twice.
  std::mt19937 random(7);
  std::vector<std::vector<Key>> want(3);
  {
    KeyRuns runs(t.dos_names, temp, GetParam());
    for (int i = 0; i < 500; ++i) {
      const int list = i % 3 == 1 ? 2 : i % 3;
      const std::string key = RandomKey(random);
      const auto record = static_cast<std::uint32_t>(random() % 300 + 1);
      runs.Add(list, key, record);
      want[static_cast<std::size_t>(list)].emplace_back(key, record);
    }
    runs.Add(0, std::string(KeyRuns::kKeyLength, '\xff'), 0xFFFFFFFF);  // the largest entry there is
    want[0].emplace_back(std::string(KeyRuns::kKeyLength, '\xff'), 0xFFFFFFFF);
    runs.Finish();
    EXPECT_EQ(std::filesystem::exists(temp), GetParam() < 501) << "a file only for more than one run";
    for (int list = 0; list < 3; ++list) {
      std::vector<Key>& w = want[static_cast<std::size_t>(list)];
      std::sort(w.begin(), w.end());
      EXPECT_EQ(runs.count(list), w.size()) << list;
      EXPECT_EQ(ReadAll(runs, list), w) << list;
    }
    // A list is read as often as asked.
    EXPECT_EQ(ReadAll(runs, 2), want[2]);
  }
  EXPECT_FALSE(std::filesystem::exists(temp));
}

INSTANTIATE_TEST_SUITE_P(RunSizes, KeyRunsSizes, testing::Values(1, 7, kRunKeys),
                         [](const testing::TestParamInfo<std::size_t>& p) {
                           return "Runs_of_" + std::to_string(p.param);
                         });

TEST(KeyRuns, RemovesARunFileLeftByACrash) {
  TestCatalogue t;
  t.Store("SORT.TMP", Bytes("left over"));
  KeyRuns runs(t.dos_names, t.folder / "SORT.TMP", kRunKeys);
  EXPECT_FALSE(t.Exists("SORT.TMP"));
  runs.Finish();
  EXPECT_EQ(ReadAll(runs, 0), std::vector<Key>{});
}

TEST(KeyRunsDeathTest, BrokenPromisesStopTheProgram) {
  TestCatalogue t;
  const std::string key(KeyRuns::kKeyLength, 'K');
  const auto runs = [&] { return KeyRuns(t.dos_names, t.folder / "SORT.TMP", 7); };
  EXPECT_DEATH(runs().Add(KeyRuns::kMaxLists, key, 1), "lists are numbered");
  EXPECT_DEATH(runs().Add(-1, key, 1), "lists are numbered");
  EXPECT_DEATH(runs().Add(0, "SHORT", 1), "a key holds kKeyLength bytes");
  EXPECT_DEATH(
      {
        KeyRuns r = runs();
        r.Finish();
        r.Add(0, key, 1);
      },
      "no key is added after Finish");
  EXPECT_DEATH(runs().Read(0), "Read follows Finish");
}

}  // namespace
}  // namespace catalogue
