#include "platform/utf8_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace platform {
namespace {

TEST(Utf8Lines, PassesUtf8AndShowsEverythingElseAsAQuestionMark) {
  const struct {
    std::string written, shown;
  } cases[] = {
      {"GUNS.DAT: no such file\n", "GUNS.DAT: no such file\n"},
      {"M\xc3\x9cLLER \xe2\x96\x92\tOK\n", "M\xc3\x9cLLER \xe2\x96\x92\tOK\n"},  // UTF-8 and a tab
      {"GUNS\xff.DAT\n", "GUNS?.DAT\n"},                                      // not UTF-8
      {"\x1b]0;owned\x07 title\n", "?]0;owned? title\n"},                     // an escape sequence, a bell
      {"a\rb\n", "a?b\n"},
      {"\xc2\x85next\n", "?next\n"},  // a C1 control character
      {"\xe2\x96\n", "??\n"},         // a character cut short
  };
  for (const auto& c : cases) {
    std::ostringstream to;
    {
      Utf8Lines out(to);
      out << c.written;
    }
    EXPECT_EQ(to.str(), c.shown) << c.written;
  }
}

TEST(Utf8Lines, PassesEachLineWhenItEndsAndTheLastOneAtTheEnd) {
  std::ostringstream to;
  {
    Utf8Lines out(to);
    out << "ENTRY" << ' ' << 12 << " \xc3";  // a character split between writes
    EXPECT_EQ(to.str(), "");
    out << "\x9c\nSECOND";
    EXPECT_EQ(to.str(), "ENTRY 12 \xc3\x9c\n");
  }
  EXPECT_EQ(to.str(), "ENTRY 12 \xc3\x9c\nSECOND");
}

}  // namespace
}  // namespace platform
