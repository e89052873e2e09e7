// The names typed at the prompts for a file to write or to read.

#include "utility/output_file.h"

#include <gtest/gtest.h>

namespace utility {
namespace {

// Runs each typed text through both rules, so that the cases where they differ, those with a valid
// extension typed, stand beside those where they agree.
TEST(FileNamePrompts, ReportFilesTakeNoExtensionAndFilesToReadMay) {
  struct Case {
    const char* typed;
    const char* output;  // nullptr: asked again
    const char* input;
  };
  // The limits are tried from both sides: eight characters pass and nine fail, and a drive in
  // front does not use up any of the eight.
  const Case cases[] = {
      {"", "GUNS.CSV", "GUNS.CSV"},
      {"NEW", "NEW.CSV", "NEW.CSV"},
      {"B:ABCDEFGH", "B:ABCDEFGH.CSV", "B:ABCDEFGH.CSV"},
      {"ABCDEFGHI", nullptr, nullptr},
      {"B:", nullptr, nullptr},
      {"NEW.TXT", nullptr, "NEW.TXT"},
      {"b:guns.csv", nullptr, "b:guns.csv"},
      {"B:ABCDEFGH.CSV", nullptr, "B:ABCDEFGH.CSV"},
      {"ABCDEFGHI.CSV", nullptr, nullptr},
      {"NEW.CSVX", nullptr, nullptr},
      {"NEW.", nullptr, nullptr},
      {".CSV", nullptr, nullptr},
      {"B:.CSV", nullptr, nullptr},
      {"NEW.TAR.GZ", nullptr, nullptr},
      {"NE:W.CSV", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> output = OutputFileName(c.typed, "GUNS", "CSV");
    const std::optional<std::string> input = InputFileName(c.typed, "GUNS", "CSV");
    // An accepted name has a dot in it, so "(again)" cannot be mistaken for one. The typed text is
    // added to tell which case failed.
    EXPECT_EQ(output.value_or("(again)"), c.output ? c.output : "(again)") << c.typed;
    EXPECT_EQ(input.value_or("(again)"), c.input ? c.input : "(again)") << c.typed;
  }
}

}  // namespace
}  // namespace utility
