/*
 * Turns a locale name into rules for writing amounts and into date texts. Both ways open a locale
 * object for one category, read its items with nl_langinfo_l and free it again, so the process's
 * own locale is neither used nor changed. When no object can be opened, the defaults of
 * MoneyConventions or an ISO date are the answer. The functions ending in OfEnvironment only pick
 * the name first.
 */
#include "platform/locale_conventions.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {
namespace {

// The locale the environment names for a category, as setlocale reads it.
std::string EnvironmentLocale(const char* category) {
  // A variable that is set but empty counts as not set: with LC_ALL="" and LANG="de_DE.UTF-8" the
  // answer is the German locale.
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return {};
}

bool NamesNothing(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// A locale object of the category, with the character set of the same
// name (which says what the category's texts are written in), or null.
locale_t Open(int mask, std::string_view name) {
  if (NamesNothing(name)) return nullptr;
  // The name is copied because a string_view need not end in a null byte. The caller owns the
  // object and has to free it.
  return newlocale(mask | LC_CTYPE_MASK, std::string(name).c_str(), nullptr);
}

bool Ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The international symbol comes with a separator as its fourth character, so "EUR " becomes
// "EUR".
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int CharItem(nl_item item, locale_t l) {
  const char c = *nl_langinfo_l(item, l);
  // CHAR_MAX is the C library's mark for a value the locale leaves open.
  return c == CHAR_MAX ? -1 : c;
}

}  // namespace

MoneyConventions MoneyConventionsOf(std::string_view locale) {
  MoneyConventions m;
  const locale_t l = Open(LC_MONETARY_MASK, locale);
  if (l == nullptr) return m;
  const bool utf8 = std::string_view(nl_langinfo_l(CODESET, l)) == "UTF-8";
  std::string symbol = nl_langinfo_l(__CURRENCY_SYMBOL, l);
  if (!utf8 && !Ascii(symbol)) symbol = Trimmed(nl_langinfo_l(__INT_CURR_SYMBOL, l));
  if (!symbol.empty()) {
    m.named = true;
    m.symbol = symbol;
    const std::string point = nl_langinfo_l(__MON_DECIMAL_POINT, l);
    if (!point.empty() && (utf8 || Ascii(point))) m.decimal_point = point;
    const std::string separator = nl_langinfo_l(__MON_THOUSANDS_SEP, l);
    // An empty separator passes as ASCII and stays empty, so such a locale writes its digits
    // unseparated.
    m.thousands_separator = utf8 || Ascii(separator) ? separator : " ";
    m.grouping = nl_langinfo_l(__MON_GROUPING, l);
    const auto flag = [&](nl_item item, int fallback) {
      const int v = CharItem(item, l);
      return v < 0 ? fallback : v;
    };
    m.symbol_before = flag(__P_CS_PRECEDES, 1) != 0;
    m.space = flag(__P_SEP_BY_SPACE, 0);
    // Where the locale leaves the negative form open, it follows the positive one just read, so
    // these lines have to come after those.
    m.negative_symbol_before = flag(__N_CS_PRECEDES, m.symbol_before ? 1 : 0) != 0;
    m.negative_space = flag(__N_SEP_BY_SPACE, m.space);
    m.negative_sign_position = flag(__N_SIGN_POSN, 1);
    const std::string sign = nl_langinfo_l(__NEGATIVE_SIGN, l);
    m.negative_sign = sign.empty() || !(utf8 || Ascii(sign)) ? "-" : sign;
  }
  freelocale(l);
  return m;
}

MoneyConventions MoneyConventionsOfEnvironment() {
  return MoneyConventionsOf(EnvironmentLocale("LC_MONETARY"));
}

std::string LocaleDate(int year, int month, int day, std::string_view locale) {
  char text[128];
  // The ISO form is written first, as it is the answer when no locale opens.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  const locale_t l = Open(LC_TIME_MASK, locale);
  if (l == nullptr) return text;
  std::string form = nl_langinfo_l(D_FMT, l);
  if (std::string_view(nl_langinfo_l(CODESET, l)) != "UTF-8" && !Ascii(form)) form = "%Y-%m-%d";
  // Turns "%d.%m.%y" into "%d.%m.%Y"; the search goes on two characters later, behind the pair
  // just changed.
  for (std::size_t at = form.find("%y"); at != std::string::npos; at = form.find("%y", at + 2)) form[at + 1] = 'Y';
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // From noon, a shift of an hour for summer time cannot move the date to a neighbouring day.
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  std::mktime(&tm);  // the day of the week and of the year, for forms that show them
  const std::size_t n = strftime_l(text, sizeof text, form.c_str(), &tm, l);
  freelocale(l);
  // Zero means that the text did not fit or was empty. The call with "C" returns before it opens a
  // locale, so it goes only one level deep.
  return n == 0 ? LocaleDate(year, month, day, "C") : std::string(text, n);
}

std::string LocaleDateOfEnvironment(int year, int month, int day) {
  return LocaleDate(year, month, day, EnvironmentLocale("LC_TIME"));
}

}  // namespace platform
