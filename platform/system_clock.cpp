/*
 * Reads the second of the current minute in host local time, through one clock object built on
 * first use.
 */
#include <time.h>

#include "platform/clock.h"

namespace platform {
namespace {

class HostClock final : public Clock {
 public:
  int Seconds() override {
    time_t now = ::time(nullptr);
    struct tm parts;
    ::localtime_r(&now, &parts);
    return parts.tm_sec;
  }
};

}  // namespace

Clock& SystemClock() {
  static HostClock clock;
  return clock;
}

}  // namespace platform
