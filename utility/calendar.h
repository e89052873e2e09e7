#pragma once
// The date and time of day that reports and backups are stamped with.

#include <string>

namespace utility {

struct CalendarTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The host's local time.
CalendarTime LocalTime();

// "12/31/1999", as the catalogue writes dates.
std::string DateText(const CalendarTime& t);

}  // namespace utility
