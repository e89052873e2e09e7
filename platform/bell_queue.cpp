/*
 * Releases queued bells one at a time, spaced by the interval.
 */
#include "platform/bell_queue.h"

namespace platform {

bool BellQueue::TakeDue(std::int64_t now_us) {
  if (UntilNext(now_us) != 0) return false;
  --queued_;
  // Counted from now_us, so late bells never bunch up.
  last_sounded_us_ = now_us;
  return true;
}

std::int64_t BellQueue::UntilNext(std::int64_t now_us) const {
  if (queued_ == 0) return -1;
  const std::int64_t due = last_sounded_us_ + interval_us_;
  return now_us >= due ? 0 : due - now_us;
}

}  // namespace platform
