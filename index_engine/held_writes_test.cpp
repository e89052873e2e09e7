// Holding page writes: the held pages are read back by every later call
// (also after the pool has let them go), the files stay untouched until
// they are written, and then hold exactly what writing through would have
// written; dropped, the updates are as though never asked for.

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

using platform::FaultyFileSystem;

// The smallest pool, so that the held pages leave it between the calls
// that use them.
constexpr EngineOptions kSmallPool{.pool_bytes = 4096};

class HeldWritesTest : public EngineTest {
 protected:
  HeldWritesTest() : EngineTest(kSmallPool) {}

  // IX.NDX and REF.NDX with the same 300 keys, both closed.
  void MakeTwins() {
    for (const char* name : {"IX", "REF"}) {
      IndexHandle h = Create(name);
      for (int i = 1; i <= 300; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i * 2), i), IndexStatus::kDone);
      Close(&h);
    }
  }
  // Inserts and deletes that split leaves, the root and change separators.
  void Update(IndexEngine& e, IndexHandle h, int round) {
    std::mt19937 random(static_cast<unsigned>(round));
    for (int k = 0; k < 40; ++k) {
      const int i = std::uniform_int_distribution<int>(1, 700)(random);
      if (k % 3 == 2) {
        (void)e.DeleteKey(h, Numbered(i), 0);
      } else {
        ASSERT_EQ(e.InsertKey(h, Numbered(i), 1000 + k), IndexStatus::kDone);
      }
    }
  }
  std::vector<std::pair<std::string, double>> All(IndexEngine& e, IndexHandle h) {
    std::vector<std::pair<std::string, double>> all;
    std::string key;
    double record = 0;
    for (IndexStatus st = e.FindKey(h, &key, &record, FindMode::kFirst); st == IndexStatus::kDone;
         st = e.FindKey(h, &key, &record, FindMode::kNext)) {
      all.emplace_back(key, record);
    }
    return all;
  }
};

TEST_F(HeldWritesTest, HeldPagesAreReadBackAndWrittenInOrder) {
  MakeTwins();
  faulty_.AllowViews(true);  // pages not in the pool come from the views
  IndexEngine reference(names_, kSmallPool);
  IndexHandle ref = 0, ix = Open("IX");
  IndexDescription d;
  ASSERT_EQ(reference.OpenIndex(&ref, "REF", kOpenExisting, &d), IndexStatus::kDone);
  for (int round = 1; round <= 5; ++round) {
    const std::string before = Bytes("IX.NDX");
    engine_.HoldWrites();
    Update(engine_, ix, round);
    Update(reference, ref, round);
    EXPECT_EQ(Bytes("IX.NDX"), before) << "nothing written while held";
    EXPECT_EQ(All(engine_, ix), All(reference, ref)) << "round " << round;
    // The held pages written in order over the old file give the new one.
    std::string replayed = before;
    for (const HeldPage& p : engine_.HeldWrites()) {
      ASSERT_EQ(p.handle, ix);
      const std::size_t at = std::size_t{p.page} * kPageSize;
      if (replayed.size() < at + kPageSize) replayed.resize(at + kPageSize, '\0');
      replayed.replace(at, kPageSize, reinterpret_cast<const char*>(p.bytes.data()), kPageSize);
    }
    ASSERT_EQ(engine_.WriteHeldWrites(), IndexStatus::kDone);
    EXPECT_TRUE(engine_.HeldWrites().empty());
    EXPECT_EQ(Bytes("IX.NDX"), Bytes("REF.NDX")) << "round " << round;
    EXPECT_EQ(replayed, Bytes("REF.NDX")) << "round " << round;
  }
  Close(&ix);
  ASSERT_EQ(reference.CloseIndex(&ref), IndexStatus::kDone);
  EXPECT_EQ(Bytes("IX.NDX"), Bytes("REF.NDX"));
  EXPECT_TRUE(Check("IX.NDX").sound());
}

TEST_F(HeldWritesTest, DroppedWritesAreAsThoughNeverAsked) {
  MakeTwins();
  IndexEngine reference(names_, kSmallPool);
  IndexHandle ref = 0, ix = Open("IX");
  IndexDescription d;
  ASSERT_EQ(reference.OpenIndex(&ref, "REF", kOpenExisting, &d), IndexStatus::kDone);
  const auto old = All(engine_, ix);
  engine_.HoldWrites();
  Update(engine_, ix, 1);
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(engine_.InsertKey(ix, Numbered(1), 5000 + i), IndexStatus::kDone);
  engine_.DropHeldWrites();
  EXPECT_EQ(All(engine_, ix), old);
  // Later updates, written through, go on from the old tree.
  Update(engine_, ix, 2);
  Update(reference, ref, 2);
  Close(&ix);
  ASSERT_EQ(reference.CloseIndex(&ref), IndexStatus::kDone);
  EXPECT_EQ(Bytes("IX.NDX"), Bytes("REF.NDX"));
}

// A held write that fails stays held, with those after it, and is read
// back; the next WriteHeldWrites or the close writes it.
TEST_F(HeldWritesTest, AFailedWriteStaysHeld) {
  MakeTwins();
  IndexEngine reference(names_, kSmallPool);
  IndexHandle ref = 0, ix = Open("IX");
  IndexDescription d;
  ASSERT_EQ(reference.OpenIndex(&ref, "REF", kOpenExisting, &d), IndexStatus::kDone);
  engine_.HoldWrites();
  Update(engine_, ix, 3);
  Update(reference, ref, 3);
  const std::size_t held = engine_.HeldWrites().size();
  faulty_.Arm(3, EIO, FaultyFileSystem::kWrite);
  EXPECT_EQ(engine_.WriteHeldWrites(), IndexStatus::kIoFailure);
  faulty_.Disarm();
  EXPECT_EQ(engine_.HeldWrites().size(), held - 2);
  EXPECT_EQ(All(engine_, ix), All(reference, ref));
  engine_.HoldWrites();
  Update(engine_, ix, 4);
  Update(reference, ref, 4);
  EXPECT_EQ(All(engine_, ix), All(reference, ref));
  Close(&ix);
  ASSERT_EQ(reference.CloseIndex(&ref), IndexStatus::kDone);
  EXPECT_EQ(Bytes("IX.NDX"), Bytes("REF.NDX"));
  EXPECT_FALSE(std::filesystem::exists(Path("IX.JNL"))) << "held writes need no undo journal";
}

}  // namespace
}  // namespace index_engine
