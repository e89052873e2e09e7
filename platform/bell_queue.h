#pragma once
// Bells waiting to be sounded. A terminal sounds bells that come closer
// together than about a tenth of a second as one, so the real terminal
// queues the bells the program rings and sounds them one interval apart.
// The program never waits for them: ringing only queues, and the terminal
// sounds what is due whenever it is called (polls, reads, pictures) or
// wakes from a blocking read.
//
// Times are microseconds of any steady clock, given by the caller, so the
// queue is tested with scripted times.

#include <cstdint>

namespace platform {

class BellQueue {
 public:
  // Bells are sounded interval_us apart; at most `most_queued` wait, so that
  // a key held down at a field's end does not leave the terminal ringing
  // for long after it is let go.
  BellQueue(std::int64_t interval_us, long most_queued)
      : interval_us_(interval_us), most_queued_(most_queued) {}

  // Queues one bell (dropped when the queue is full).
  void Ring() {
    if (queued_ < most_queued_) ++queued_;
  }

  // True when a queued bell is due at now_us; that bell leaves the queue
  // and the next one falls due one interval later.
  bool TakeDue(std::int64_t now_us);

  // Microseconds from now_us until the next queued bell is due: 0 when one
  // is due, -1 when none is queued.
  std::int64_t UntilNext(std::int64_t now_us) const;

  // Drops every queued bell (the terminal is given back).
  void Clear() { queued_ = 0; }

 private:
  std::int64_t interval_us_;
  long most_queued_;
  std::int64_t last_sounded_us_ = INT64_MIN / 2;  // long ago
  long queued_ = 0;
};

}  // namespace platform
