// What a failed file comparison says: the file, both lengths, the first
// offset that differs.

#include "platform/file_snapshot_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace platform {
namespace {

// Each row runs SameFiles on two snapshots and compares the whole message, so a change of wording
// in FileDifference must be made here too.
TEST(FileSnapshot, AFailureNamesTheFileBothLengthsAndTheFirstDifference) {
  using Files = std::map<std::string, std::string>;
  // The rows with a zero byte pass the length 2 to std::string, as a literal alone would end at
  // that byte and leave both sides empty and equal.
  const struct {
    Files got, want;
    const char* says;  // "" for the same files
  } cases[] = {
      {{{"A.DAT", "same"}}, {{"A.DAT", "same"}}, ""},
      {{{"A.DAT", "samE"}}, {{"A.DAT", "same"}}, "A.DAT: 4 bytes as expected; the first difference is at offset 3"},
      {{{"A.DAT", "same"}}, {{"A.DAT", "same and more"}},
       "A.DAT: 4 bytes, expected 13 bytes; the first difference is at offset 4"},
      {{{"A.DAT", std::string("\0x", 2)}}, {{"A.DAT", std::string("\0y", 2)}},
       "A.DAT: 2 bytes as expected; the first difference is at offset 1"},
      {{}, {{"A.DAT", "abc"}}, "A.DAT: no such file, expected 3 bytes"},
      {{{"A.DAT", "abc"}, {"B.JNL", ""}}, {{"A.DAT", "abd"}},
       "A.DAT: 3 bytes as expected; the first difference is at offset 2\n"
       "B.JNL: 0 bytes, expected no such file"},
  };
  for (const auto& c : cases) {
    const testing::AssertionResult r = SameFiles(c.got, c.want);
    // A success carries an empty message, so an empty says stands for both the result and the
    // text.
    EXPECT_EQ(static_cast<bool>(r), std::string(c.says).empty()) << c.says;
    EXPECT_EQ(r.message(), std::string(c.says));
  }
  // The shorter text is a prefix here, so the difference is put at its length, 2.
  EXPECT_EQ(SameFile("A.DAT", std::string("ab"), std::string("abc")).message(),
            std::string("A.DAT: 2 bytes, expected 3 bytes; the first difference is at offset 2"));
}

}  // namespace
}  // namespace platform
