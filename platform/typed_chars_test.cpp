#include "platform/typed_chars.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace platform {
namespace {

TEST(Cp437, EveryPrintableByteRoundTripsThroughItsGlyph) {
  for (int b = 0; b < 256; ++b) {
    int back = Cp437FromUnicode(kCp437[b]);
    if (b < 32 || b == 127) {
      // Control glyphs never come back as control bytes; 0 shares the space.
      EXPECT_TRUE(back == -1 || back == 32) << b;
    } else {
      EXPECT_EQ(back, b) << b;
    }
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp437FromUtf8(Cp437ToUtf8(all)), all);
  EXPECT_THROW(Cp437FromUtf8("Ж"), std::invalid_argument);
}

TEST(TypedChar, MapsByGlyphAliasOrBaseLetterAndDropsTheRest) {
  struct Case {
    char32_t typed;
    TypedChar::Kind kind;
    int code;
  } cases[] = {
      {U'A', TypedChar::kAccept, 'A'},
      {U'~', TypedChar::kAccept, '~'},
      {U'é', TypedChar::kAccept, 130},           // a CP437 glyph
      {U'\u00A0', TypedChar::kAccept, 255},      // no-break space
      {U'β', TypedChar::kAccept, 225},           // looks like ß
      {U'\u2126', TypedChar::kAccept, 234},      // ohm sign as Ω
      {U'“', TypedChar::kAccept, '"'},
      {U'—', TypedChar::kAccept, '-'},
      {U'\u2212', TypedChar::kAccept, '-'},      // minus sign
      {U'À', TypedChar::kAccept, 'A'},           // base letter, CP437 lacks À
      {U'ý', TypedChar::kAccept, 'y'},
      {U'Ő', TypedChar::kAccept, 'O'},           // Latin Extended-A
      {U'Ø', TypedChar::kAccept, 'O'},
      {U'ł', TypedChar::kAccept, 'l'},
      {U'§', TypedChar::kLineOnly, 21},
      {U'¶', TypedChar::kLineOnly, 20},
      {U'½', TypedChar::kFunctionCode, 171},     // what F3 delivers
      {U'░', TypedChar::kFunctionCode, 176},
      {U'▓', TypedChar::kAccept, 178},           // just past the F-key codes
      {U'←', TypedChar::kDrop, 0},               // its byte would be Esc
      {U'♥', TypedChar::kDrop, 0},               // its byte would be Ctrl-C
      {U'Ж', TypedChar::kDrop, 0},
      {U'€', TypedChar::kDrop, 0},
      {U'\u0301', TypedChar::kIgnore, 0},        // combining acute
  };
  for (const Case& c : cases) {
    TypedChar t = MapTypedChar(c.typed);
    EXPECT_EQ(t.kind, c.kind) << static_cast<unsigned>(c.typed);
    if (c.kind == TypedChar::kAccept || c.kind == TypedChar::kLineOnly ||
        c.kind == TypedChar::kFunctionCode) {
      EXPECT_EQ(t.code, c.code) << static_cast<unsigned>(c.typed);
    }
  }
}

}  // namespace
}  // namespace platform
