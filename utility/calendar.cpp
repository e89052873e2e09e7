/*
 * Takes the host's clock apart into local calendar fields, and separately formats such fields as
 * text without consulting the clock.
 */
#include "utility/calendar.h"

#include <cstdio>
#include <ctime>

namespace utility {

CalendarTime LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (const std::tm* local = std::localtime(&now)) parts = *local;
  return CalendarTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                      parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string DateText(const CalendarTime& t) {
  char text[16];
  // The remainders hold month and day to two digits and the year to four, so the text fits the
  // buffer.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.month % 100, t.day % 100,
                t.year % 10000);
  return text;
}

}  // namespace utility
