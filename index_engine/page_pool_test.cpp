#include "index_engine/page_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/test_folder.h"

namespace index_engine {
namespace {

class PagePoolTest : public ::testing::Test {
 protected:
  void SetUpPool(std::size_t bytes, bool deferred = false) {
    TearDown();
    pool_ = std::make_unique<PagePool>(faulty_, bytes);
    ASSERT_TRUE(pool_->ok());
    HandleSlot& s = pool_->slot(1);
    s.taken = s.open = s.file_open = true;
    s.deferred = deferred;
    ASSERT_EQ(faulty_.Open(folder_ / "P.NDX", platform::OpenHow::kCreateIfMissing, true, &s.file), 0);
    const std::vector<std::uint8_t> zeros(40 * kPageSize, 0);
    ASSERT_EQ(faulty_.Write(s.file, 0, zeros.data(), zeros.size()), 0);
  }
  void TearDown() override {
    if (pool_) faulty_.Close(pool_->slot(1).file);
    pool_.reset();
  }
  // Counts the calls of one kind from now on.
  void Count(unsigned kinds) { faulty_.Arm(1 << 30, EIO, kinds); }

  int PageUnits() const {
    int n = 0;
    for (int u = 0; u < pool_->unit_count(); ++u) n += pool_->unit(u).fixed ? 0 : 1;
    return n;
  }

  platform::TestFolder folder_;
  platform::FaultyFileSystem faulty_{platform::HostFileSystem()};
  std::unique_ptr<PagePool> pool_;
};

TEST_F(PagePoolTest, SizesFromTheMemoryGiven) {
  SetUpPool(32512);
  EXPECT_EQ(pool_->unit_count(), 63);
  EXPECT_EQ(PageUnits(), 60);  // two bookkeeping units and the handle table
  SetUpPool(4096);
  EXPECT_EQ(pool_->unit_count(), 8);
  EXPECT_EQ(PageUnits(), 6);
  EXPECT_FALSE(PagePool(faulty_, 4095).ok());
}

TEST_F(PagePoolTest, ReadsAPageOnceWhileCached) {
  SetUpPool(32512);
  Count(platform::FaultyFileSystem::kRead);
  for (int i = 0; i < 2; ++i) {
    PagePool::PageRef ref;
    ASSERT_EQ(pool_->GetPage(1, 5, &ref), IndexStatus::kDone);
  }
  EXPECT_EQ(faulty_.calls_seen(), 1);
}

TEST_F(PagePoolTest, WriteThroughWritesEveryReleaseDeferredWritesAtFlush) {
  for (bool deferred : {false, true}) {
    SetUpPool(32512, deferred);
    Count(platform::FaultyFileSystem::kWrite);
    for (int i = 0; i < 3; ++i) {
      PagePool::PageRef ref;
      ASSERT_EQ(pool_->GetPage(1, 7, &ref), IndexStatus::kDone);
      ASSERT_EQ(pool_->ReleasePage(ref), IndexStatus::kDone);  // unchanged bytes too
    }
    EXPECT_EQ(faulty_.calls_seen(), deferred ? 0 : 3);
    ASSERT_EQ(pool_->FlushHandle(1), IndexStatus::kDone);
    EXPECT_EQ(faulty_.calls_seen(), deferred ? 1 : 3);
  }
}

TEST_F(PagePoolTest, ClockTakesUnreferencedUnitsAndNeverPinnedOnes) {
  SetUpPool(4096, true);  // six units for pages
  std::vector<PagePool::PageRef> held(6);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(pool_->GetPage(1, static_cast<std::uint32_t>(i + 1), &held[static_cast<std::size_t>(i)]), IndexStatus::kDone);
  }
  PagePool::PageRef extra;
  EXPECT_EQ(pool_->GetPage(1, 20, &extra), IndexStatus::kNoFreeBuffer);
  // A dirty unit given up by its holder is written before it is reused.
  ASSERT_EQ(pool_->ReleasePage(held[2]), IndexStatus::kDone);
  held[2].Reset();
  Count(platform::FaultyFileSystem::kWrite);
  ASSERT_EQ(pool_->GetPage(1, 20, &extra), IndexStatus::kDone);
  EXPECT_EQ(faulty_.calls_seen(), 1);
  // When that write fails the unit is kept and the take fails.
  ASSERT_EQ(pool_->ReleasePage(extra), IndexStatus::kDone);
  extra.Reset();
  faulty_.Arm(1, ENOSPC, platform::FaultyFileSystem::kWrite);
  PagePool::PageRef other;
  EXPECT_EQ(pool_->GetPage(1, 21, &other), IndexStatus::kIoFailure);
  faulty_.Disarm();
  EXPECT_EQ(pool_->GetPage(1, 20, &other), IndexStatus::kDone);  // still cached
}

TEST_F(PagePoolTest, ViewServesPagesAsTheFileGrowsAndShrinks) {
  faulty_.AllowViews(true);
  SetUpPool(4096);
  const platform::FileId file = pool_->slot(1).file;
  Count(platform::FaultyFileSystem::kRead);
  {
    PagePool::PageRef ref;
    ASSERT_EQ(pool_->GetPage(1, 3, &ref), IndexStatus::kDone);
  }
  // A page written past the length the view knew shows at once.
  const std::vector<std::uint8_t> appended(kPageSize, 0x41);
  ASSERT_EQ(faulty_.Write(file, 40 * kPageSize, appended.data(), kPageSize), 0);
  {
    PagePool::PageRef ref;
    ASSERT_EQ(pool_->GetPage(1, 40, &ref), IndexStatus::kDone);
    EXPECT_EQ(ref.bytes()[kPageSize - 1], 0x41);
  }
  EXPECT_EQ(faulty_.calls_seen(), 0);
  // Shortened after its pages are dropped, the file is never read past its
  // new end through the view: the page is short, as a read would give.
  pool_->DropHandle(1);
  ASSERT_EQ(faulty_.Truncate(file, 10 * kPageSize), 0);
  PagePool::PageRef ref;
  EXPECT_EQ(pool_->GetPage(1, 20, &ref), IndexStatus::kDamaged);
  EXPECT_EQ(pool_->GetPage(1, 9, &ref), IndexStatus::kDone);
}

TEST_F(PagePoolTest, FileShortenedFromOutsideWhileOpenReadsAsDamagedNotACrash) {
  faulty_.AllowViews(true);
  SetUpPool(4096);
  {
    PagePool::PageRef ref;
    ASSERT_EQ(pool_->GetPage(1, 3, &ref), IndexStatus::kDone);  // the view knows 40 pages
  }
  // Another program cuts the file down while this one has it open: the
  // mapped page past the new end faults, and the read reports the file.
  platform::FileId outside = 0;
  ASSERT_EQ(faulty_.Open(folder_ / "P.NDX", platform::OpenHow::kExisting, true, &outside), 0);
  ASSERT_EQ(faulty_.Truncate(outside, 10 * kPageSize), 0);
  faulty_.Close(outside);
  PagePool::PageRef ref;
  EXPECT_EQ(pool_->GetPage(1, 30, &ref), IndexStatus::kDamaged);
  EXPECT_EQ(pool_->GetPage(1, 30, &ref), IndexStatus::kDamaged);  // again, by a call
  EXPECT_EQ(pool_->GetPage(1, 9, &ref), IndexStatus::kDone);
}

TEST_F(PagePoolTest, PathStackChainsUnitsPast169Entries) {
  SetUpPool(32512);
  for (std::uint32_t i = 0; i < 400; ++i) {
    ASSERT_EQ(pool_->Push(1, PathEntry{i, static_cast<std::uint8_t>(i % 200)}), IndexStatus::kDone);
  }
  EXPECT_EQ(PageUnits(), 57);  // 169 + 169 + 62 entries in three units
  EXPECT_EQ(pool_->StackAt(1, 0).page, 399u);
  EXPECT_EQ(pool_->StackAt(1, 399).page, 0u);
  EXPECT_TRUE(pool_->StackContains(1, 3));
  for (int i = 399; i >= 0; --i) {
    PathEntry e;
    ASSERT_TRUE(pool_->Pop(1, &e));
    ASSERT_EQ(e.page, static_cast<std::uint32_t>(i));
    ASSERT_EQ(e.index, i % 200);
  }
  PathEntry e;
  EXPECT_FALSE(pool_->Pop(1, &e));
  EXPECT_EQ(pool_->slot(1).current_index, kBeforeFirst);
  EXPECT_EQ(PageUnits(), 60);
}

// The clock's second chance, kept plainly: which unit each missing page
// takes, which reference bits the hand clears, with pinned and fixed units
// passed by. The pool must make the same choices after every step.
struct ClockModel {
  std::vector<bool> fixed, referenced;
  std::vector<int> pins;
  std::vector<std::uint32_t> page;  // kNoPage when the unit holds none
  int hand = 0;

  // The unit that now holds the page, or -1 when none could be taken.
  int Get(std::uint32_t p) {
    const int n = static_cast<int>(page.size());
    for (int u = 0; u < n; ++u) {
      if (page[Z(u)] == p) {
        referenced[Z(u)] = true;
        ++pins[Z(u)];
        return u;
      }
    }
    for (int step = 0, u = hand; step < 2 * n; ++step, u = (u + 1) % n) {
      if (fixed[Z(u)] || pins[Z(u)] != 0) continue;
      if (referenced[Z(u)]) {
        referenced[Z(u)] = false;
        continue;
      }
      hand = (u + 1) % n;
      page[Z(u)] = p;
      referenced[Z(u)] = true;
      ++pins[Z(u)];
      return u;
    }
    return -1;
  }
  // A path stack unit, searched for from the top.
  void TakeFixed() {
    for (int u = static_cast<int>(page.size()) - 1; u >= 0; --u) {
      if (fixed[Z(u)] || pins[Z(u)] != 0) continue;
      fixed[Z(u)] = true;
      referenced[Z(u)] = false;
      page[Z(u)] = PagePool::kNoPage;
      stack.push_back(u);
      return;
    }
  }
  void ClearStack() {
    for (int u : stack) fixed[Z(u)] = false;
    stack.clear();
  }
  std::vector<int> stack;
  static std::size_t Z(int u) { return static_cast<std::size_t>(u); }
};

TEST_F(PagePoolTest, ClockChoosesAsTheSecondChanceRuleAcrossPinsAndStackUnits) {
  for (std::size_t bytes : {std::size_t{4096}, std::size_t{32512}}) {
    SetUpPool(bytes);
    const int n = pool_->unit_count();
    ClockModel model;
    for (int u = 0; u < n; ++u) {
      model.fixed.push_back(pool_->unit(u).fixed);
      model.referenced.push_back(false);
      model.pins.push_back(0);
      model.page.push_back(PagePool::kNoPage);
    }
    model.hand = static_cast<int>(std::count(model.fixed.begin(), model.fixed.end(), true));
    std::mt19937 rng(static_cast<unsigned>(bytes));
    std::vector<PagePool::PageRef> held;
    std::vector<int> held_units;
    int depth = 0;
    for (int step = 0; step < 20000; ++step) {
      const auto op = rng() % 100;
      if (op < 70) {
        const auto p = static_cast<std::uint32_t>(1 + rng() % 39);
        PagePool::PageRef ref;
        const int want = model.Get(p);
        const IndexStatus st = pool_->GetPage(1, p, &ref);
        ASSERT_EQ(st, want < 0 ? IndexStatus::kNoFreeBuffer : IndexStatus::kDone) << step;
        if (want < 0) continue;
        ASSERT_EQ(ref.unit(), want) << step;
        if (rng() % 4 == 0 && held.size() < 5) {
          held.push_back(std::move(ref));
          held_units.push_back(want);
        } else {
          --model.pins[ClockModel::Z(want)];
        }
      } else if (op < 85 && !held.empty()) {
        const std::size_t i = rng() % held.size();
        --model.pins[ClockModel::Z(held_units[i])];
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        held_units.erase(held_units.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (op < 97) {
        // 169 entries fill a stack unit: the next push takes another.
        if (depth % 169 == 0) model.TakeFixed();
        ASSERT_EQ(pool_->Push(1, PathEntry{1, 0}), IndexStatus::kDone);
        ++depth;
      } else {
        pool_->ClearStack(1);
        model.ClearStack();
        depth = 0;
      }
      for (int u = 0; u < n; ++u) {
        ASSERT_EQ(pool_->unit(u).fixed, model.fixed[ClockModel::Z(u)]) << step << " unit " << u;
        ASSERT_EQ(pool_->referenced(u), model.referenced[ClockModel::Z(u)]) << step << " unit " << u;
        ASSERT_EQ(pool_->unit(u).page, model.page[ClockModel::Z(u)]) << step << " unit " << u;
      }
    }
  }
}

}  // namespace
}  // namespace index_engine
