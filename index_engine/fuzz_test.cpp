// Mutated index files through OpenIndex, FindKey and the updates: every
// call must end with a status, within bounds (the sanitizers watch), and
// the checker must report, not crash.

#include <gtest/gtest.h>

#include <random>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

class FuzzTest : public EngineTest {
 protected:
  // A few levels of pages in the given layout, with short keys so that
  // pages hold many entries.
  std::string MakeBase(int layout) {
    IndexDescription d;
    d.layout = layout;
    d.key_length = 6;
    IndexHandle h = Create("BASE", d, kCreateReplace);
    for (int i = 0; i < 600; ++i) {
      const std::string key = Padded(std::to_string((i * 7919) % 1000), 6);
      EXPECT_EQ(engine_.InsertKey(h, key, i + 1), IndexStatus::kDone);
    }
    for (int i = 0; i < 100; ++i) (void)engine_.DeleteKey(h, Padded(std::to_string(i * 3), 6), 0);
    Close(&h);
    return Bytes("BASE.NDX");
  }

  void Mutate(std::string* bytes) {
    const int count = std::uniform_int_distribution<int>(1, 6)(rng_);
    const std::size_t pages = bytes->size() / 512;
    for (int i = 0; i < count; ++i) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(rng_);
      const std::size_t page = std::uniform_int_distribution<std::size_t>(0, pages - 1)(rng_);
      // Mostly the fields that steer the walk: counts, child numbers, header.
      std::size_t at = page * 512;
      if (kind < 3) {
        at += std::uniform_int_distribution<std::size_t>(0, 30)(rng_);
      } else if (kind < 9) {
        at += std::uniform_int_distribution<std::size_t>(0, 511)(rng_);
      } else {
        bytes->resize(std::uniform_int_distribution<std::size_t>(0, bytes->size())(rng_));
        continue;
      }
      if (at >= bytes->size()) continue;
      const int how = std::uniform_int_distribution<int>(0, 2)(rng_);
      auto& b = reinterpret_cast<std::uint8_t&>((*bytes)[at]);
      if (how == 0) {
        b = static_cast<std::uint8_t>(b ^ (1u << std::uniform_int_distribution<int>(0, 7)(rng_)));
      } else if (how == 1) {
        b = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng_));
      } else {
        b = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 8)(rng_));
      }
    }
  }

  // Runs the engine over one file; the counts are only to make sure that
  // the walks end.
  void Exercise() {
    IndexHandle h = 0;
    IndexDescription d;
    if (engine_.OpenIndex(&h, "FUZZ", kOpenExisting, &d) != IndexStatus::kDone) {
      ASSERT_EQ(h, 0);
      return;
    }
    ++opened_;
    std::string key;
    double record = 0;
    for (FindMode start : {FindMode::kFirst, FindMode::kLast}) {
      const FindMode step = start == FindMode::kFirst ? FindMode::kNext : FindMode::kPrevious;
      int steps = 0;
      for (IndexStatus st = Find(h, start, &key, &record); st == IndexStatus::kDone && steps < 5000;
           st = Find(h, step, &key, &record)) {
        ++steps;
      }
      ASSERT_LT(steps, 5000);
    }
    for (const char* probe : {"1", "50", "999", "5"}) {
      key = probe;
      (void)Find(h, FindMode::kExact, &key, &record);
      key = probe;
      (void)Find(h, FindMode::kAfter, &key, &record);
    }
    const std::string k = Padded("500", d.key_length < 0 ? 0 : d.key_length);
    (void)engine_.InsertKey(h, k, 5);
    (void)engine_.DeleteKey(h, k, 5);
    (void)engine_.DeleteKey(h, Padded("7", d.key_length), 0);
    (void)engine_.CloseIndex(&h);
    ASSERT_EQ(h, 0);
    (void)Check("FUZZ.NDX");
  }

  std::mt19937 rng_{12345};
  int opened_ = 0;
};

TEST_F(FuzzTest, MutatedFilesGiveStatusesNotCrashes) {
  for (int layout : {3, 2}) {
    const std::string base = MakeBase(layout);
    ASSERT_TRUE(Check("BASE.NDX").sound());
    for (int round = 0; round < 1500; ++round) {
      std::string bytes = base;
      Mutate(&bytes);
      WriteBytes("FUZZ.NDX", bytes);
      Exercise();
      if (HasFatalFailure()) return;
    }
  }
  // Most mutations leave a header that opens, so the tree code was reached.
  EXPECT_GT(opened_, 1500);
}

}  // namespace
}  // namespace index_engine
