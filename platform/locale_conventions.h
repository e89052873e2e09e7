#pragma once
// How the user's locale writes amounts of money and dates, from the C
// library's locale data: the locale named by LC_ALL, else by LC_MONETARY
// (amounts) or LC_TIME (dates), else by LANG, as the C library takes them.
// A locale that is not installed, or the C and POSIX locales, name no
// currency and no date form. Texts are UTF-8: from a locale of another
// character set, a currency symbol that is not plain ASCII gives way to the
// international one ("EUR"), and such a group separator to a space.

#include <string>
#include <string_view>

namespace platform {

struct MoneyConventions {
  bool named = false;  // the locale names a currency; the rest is its rule
  std::string symbol;  // "€", "$", "kr."
  std::string decimal_point = ".";
  std::string thousands_separator = ",";
  // The sizes of the digit groups from the right, the last repeated: the
  // C library's grouping string ("\3": thousands; "\3\2": India's).
  std::string grouping = "\3";
  bool symbol_before = true;            // p_cs_precedes
  int space = 0;                        // p_sep_by_space: 0 none, 1 symbol and number apart, 2 sign apart
  bool negative_symbol_before = true;   // n_cs_precedes
  int negative_space = 0;               // n_sep_by_space
  int negative_sign_position = 1;       // n_sign_posn: 0 (..), 1 before all, 2 after all, 3 before the symbol, 4 after it
  std::string negative_sign = "-";
};

// The conventions of the named locale ("de_DE.UTF-8"); not named when it
// is not installed or names no currency.
MoneyConventions MoneyConventionsOf(std::string_view locale);
MoneyConventions MoneyConventionsOfEnvironment();

// The date as the named locale writes it: its numeric form (strftime's
// D_FMT, "%d.%m.%Y") with four-digit years, since two make 1926 and 2026
// look alike; ISO 8601 ("2027-01-04") when the locale names none.
std::string LocaleDate(int year, int month, int day, std::string_view locale);
std::string LocaleDateOfEnvironment(int year, int month, int day);

}  // namespace platform
