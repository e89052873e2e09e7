/*
 * Checks the three mask functions with tables of inputs and the exact strings expected, padding
 * included. Each loop streams the mask or value into its failure message to help find the row.
 */
#include "catalogue/console/masks.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Each backslash is doubled in the literals, so the first mask is four characters wide.
TEST(TextMask, CutsOrPadsToTheFieldWidth) {
  struct Case {
    const char* mask;
    const char* text;
    const char* expected;
  } cases[] = {
      {"\\  \\", "ABCDEF", "ABCD"},
      {"\\  \\", "AB", "AB  "},
      {" <5> File Name [ \\        \\ ] ", "GUNS.DAT", " <5> File Name [ GUNS.DAT   ] "},
      {"\\\\", "XYZ", "XY"},           // no spaces: two characters wide
      {"no field", "X", "no field"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextMask(c.mask, c.text), c.expected) << c.mask;
}

// The total mask has an 11-character field: 12,345.50 takes 9 and gets two spaces, while
// 1,234,567.89 needs 12 and overflows. The 0.005 row rounds up because the nearest double lies
// slightly above 0.005.
TEST(NumberMask, LaysOutLikePrintUsing) {
  struct Case {
    const char* mask;
    double value;
    const char* expected;
  } cases[] = {
      {"#####", 42, "   42"},
      {"#####", -42, "  -42"},
      {"###", 999.6, "%1000"},                   // rounding pushes it past the field
      {"###", -123, "%-123"},                    // the sign needs a position too
      {"##.##", 3.14159, " 3.14"},
      {"##.##", 0.005, " 0.01"},                 // decimals rounded
      {"##.##", 0.5, " 0.50"},
      {".##", 0.25, ".25"},
      {"#,###", 1234, "1,234"},
      {"##,###", 1234567, "%1,234,567"},
      {"TOTAL VALUE: $#######,.##", 1234567.891, "TOTAL VALUE: $%1,234,567.89"},
      {"TOTAL VALUE: $#######,.##", 12345.5, "TOTAL VALUE: $  12,345.50"},
      {"TOTAL VALUE: $#######,.##", 0, "TOTAL VALUE: $       0.00"},
      {"ENTRY ##### OF #####", 7, "ENTRY     7 OF #####"},  // one number, first field
      {"no field", 1, "no field"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberMask(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// 12345678 is exact in single precision, so its row tests the switch to exponent form and not a
// loss in the conversion.
TEST(PlainNumber, SpaceOrSignBeforeSpaceAfter) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {5, " 5 "},       {-5, "-5 "},        {0, " 0 "},
      {1.5, " 1.5 "},   {0.25, " .25 "},    {-0.25, "-.25 "},
      {65535, " 65535 "}, {1234567, " 1234567 "},
      {12345678, " 1.234568E+07 "},         // past seven digits
  };
  for (const Case& c : cases) EXPECT_EQ(PlainNumber(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace console
