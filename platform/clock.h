#pragma once
// The time of day, behind an interface so that waits can be tested with a
// scripted clock instead of real seconds.

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // The seconds field (0-59) of the current time of day.
  virtual int Seconds() = 0;
};

// The host's local time.
Clock& SystemClock();

}  // namespace platform
