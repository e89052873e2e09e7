#include "platform/bell_queue.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace platform {
namespace {

constexpr std::int64_t kInterval = 100'000;

// Sounds what is due at each scripted time; returns the times it sounded.
std::vector<std::int64_t> Sounded(BellQueue& q, std::initializer_list<std::int64_t> times) {
  std::vector<std::int64_t> out;
  for (std::int64_t t : times) {
    while (q.TakeDue(t)) out.push_back(t);
  }
  return out;
}

TEST(BellQueue, BellsRungTogetherSoundOneIntervalApart) {
  BellQueue q(kInterval, 16);
  for (int i = 0; i < 4; ++i) q.Ring();  // four bells from one key
  EXPECT_EQ(q.UntilNext(0), 0);
  EXPECT_EQ(Sounded(q, {0, 50'000, 99'999, 100'000, 150'000, 200'000, 350'000}),
            (std::vector<std::int64_t>{0, 100'000, 200'000, 350'000}));
  EXPECT_EQ(q.UntilNext(400'000), -1);
  // A bell after a quiet spell sounds at once; the next waits its interval.
  q.Ring();
  q.Ring();
  EXPECT_EQ(Sounded(q, {1'000'000}), std::vector<std::int64_t>{1'000'000});
  EXPECT_EQ(q.UntilNext(1'040'000), 60'000);
  EXPECT_EQ(Sounded(q, {1'100'000}), std::vector<std::int64_t>{1'100'000});
}

TEST(BellQueue, AFullQueueDropsFurtherBells) {
  BellQueue q(kInterval, 3);
  for (int i = 0; i < 10; ++i) q.Ring();
  EXPECT_EQ(Sounded(q, {0, 100'000, 200'000, 300'000, 400'000}).size(), 3u);
  q.Ring();
  q.Clear();
  EXPECT_EQ(q.UntilNext(500'000), -1);
}

}  // namespace
}  // namespace platform
