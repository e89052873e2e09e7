/*
 * Checks the glyph table under three kinds of locale, UTF-8, Latin-1 and C, and the way back from
 * typed Latin-1 bytes to CP437 codes. Each of these tests selects its locale before it asks for
 * glyphs or decodes a byte, because the results depend on the locale in force. The last test is
 * apart from this and checks how the message for a window that is too small is broken into lines.
 */
#include "platform/locale_glyphs.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/cp437.h"
#include "platform/curses_keys.h"
#include "platform/test_locale.h"
#include "platform/too_small_message.h"

namespace platform {
namespace {

// Every byte is drawn with something the locale can write, or with the
// terminal's line drawing.
void ExpectAllDrawable(const std::array<LocaleGlyph, 256>& glyphs) {
  for (int b = 0; b < 256; ++b) {
    const LocaleGlyph& g = glyphs[static_cast<std::size_t>(b)];
    // With acs set, cp is not drawn and is not looked at.
    EXPECT_TRUE(g.acs != 0 || LocaleHas(g.cp)) << b;
  }
}

TEST(LocaleGlyphs, AUtf8LocaleDrawsEveryGlyphAsItself) {
  CtypeLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.selected());
  const auto glyphs = LocaleGlyphs();
  // The 0 asks that no glyph takes the detour through line drawing, even those that have a row
  // there.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(glyphs[static_cast<std::size_t>(b)], (LocaleGlyph{kCp437[b], 0})) << b;
}

TEST(LocaleGlyphs, ALatin1LocaleDrawsItsOwnGlyphsAndStandInsForTheRest) {
  TestFolder dir;
  const TestLocale latin1 = MakeLatin1Locale(dir);
  // The Latin-1 locale is made for the test, and where that cannot be done the test is skipped,
  // not failed.
  if (!latin1.problem.empty()) GTEST_SKIP() << latin1.problem;
  CtypeLocale selected(latin1);
  ASSERT_TRUE(selected.selected());
  const auto glyphs = LocaleGlyphs();
  ExpectAllDrawable(glyphs);
  struct Case {
    int byte;
    LocaleGlyph drawn;
  } cases[] = {
      {0x94, {U'ö', 0}},     {0x81, {U'ü', 0}},     {0xE1, {U'ß', 0}},     {0xAB, {U'½', 0}},
      {0xFF, {U'\u00A0', 0}}, {0xB1, {U' ', 'a'}},   {0xDB, {U' ', '0'}},   {0xC9, {U' ', 'l'}},
      {0xC4, {U' ', 'q'}},   {0x11, {U' ', ','}},   {0x10, {U' ', '+'}},   {0xE0, {U'a', 0}},
      {0x9F, {U'f', 0}},     {0x7F, {U'^', 0}},     {0x01, {U'o', 0}},     {'A', {U'A', 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(glyphs[static_cast<std::size_t>(c.byte)], c.drawn) << c.byte;
  // Every glyph that Latin-1 has is drawn as itself.
  for (int b = 0x80; b < 256; ++b) {
    // Latin-1 has the same numbers as Unicode from 0xA0 to 0xFF, so the code point alone tells
    // which glyphs it has.
    if (kCp437[b] >= 0xA0 && kCp437[b] <= 0xFF) {
      EXPECT_EQ(glyphs[static_cast<std::size_t>(b)].cp, kCp437[b]) << b;
    }
  }
}

TEST(LocaleGlyphs, TheCLocaleDrawsOnlyAscii) {
  CtypeLocale c("C");
  ASSERT_TRUE(c.selected());
  const auto glyphs = LocaleGlyphs();
  ExpectAllDrawable(glyphs);
  // Line-drawing entries pass too, since their cp is still the default space.
  for (const LocaleGlyph& g : glyphs) EXPECT_LT(g.cp, 0x80u);
}

// The terminal decodes typed bytes in the locale's character set; the
// letters reach the program as their CP437 codes, the others ring.
TEST(LocaleGlyphs, Latin1TypedBytesBecomeCp437CodesOrABell) {
  TestFolder dir;
  const TestLocale latin1 = MakeLatin1Locale(dir);
  if (!latin1.problem.empty()) GTEST_SKIP() << latin1.problem;
  CtypeLocale selected(latin1);
  ASSERT_TRUE(selected.selected());
  struct Case {
    char byte;
    int delivered;  // -1: a bell
  } cases[] = {{'\xF6', 0x94}, {'\xC4', 0x8E}, {'\xDF', 0xE1}, {'\xE9', 0x82}, {'\xA3', 0x9C},
               {'\xA4', -1}, {'\xAE', -1}};
  for (const Case& c : cases) {
    wchar_t wc = 0;
    std::mbstate_t state{};
    // Each character of this set is one byte, so exactly one has to be used up.
    ASSERT_EQ(std::mbrtowc(&wc, &c.byte, 1, &state), 1u);
    // Byte 0xF6 decodes to U+00F6 and is delivered as 0x94, while 0xA4 has no place in CP437 and
    // rings.
    const DecodedKey d = DecodeTypedChar(static_cast<char32_t>(wc));
    if (c.delivered < 0) {
      EXPECT_TRUE(d.bell) << int(c.byte & 0xFF);
    } else {
      EXPECT_EQ(d.event.code, c.delivered) << int(c.byte & 0xFF);
    }
  }
}

TEST(TooSmallMessage, FitsEveryWindowOfTwentyColumnsOrMore) {
  for (int cols = 20; cols < 80; ++cols) {
    std::string joined;
    for (const std::string& line : TooSmallMessage(cols, 10)) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(cols)) << line;
      // Joining the lines with single spaces has to give the whole sentence back, so a break may
      // replace one space but must not lose or split a word.
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, "Needs 80x25, this terminal is " + std::to_string(cols) +
                          "x10 - please enlarge the window");
  }
  // The sentence is 63 characters long and fits on one line of 79 columns.
  EXPECT_EQ(TooSmallMessage(79, 24).size(), 1u);
}

}  // namespace
}  // namespace platform
