// The files users have: the same rows in each character set and with each
// separator a spreadsheet writes, read alike; what the reader says of a
// file it does not expect; characters cut by the reader's blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/files/control_file.h"
#include "platform/cp437.h"
#include "utility/csv_import.h"
#include "utility/import_test_support.h"

namespace utility {
namespace {

using catalogue::EntryField;

ImportPlan PlanOf(const std::string& bytes, CsvFormat format = {}) {
  ImportOptions options;
  options.format = format;
  return Plan(bytes, options);
}

// UTF-16 of UTF-8 text (every character of these tests is in the BMP).
std::string Utf16(std::string_view utf8, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char32_t cp : platform::Utf8ToCodePoints(utf8)) {
    const char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

// The single-byte form of UTF-8 text whose characters are all in Latin-1.
std::string Latin1(std::string_view utf8) {
  std::string out;
  for (const char32_t cp : platform::Utf8ToCodePoints(utf8)) out.push_back(static_cast<char>(cp));
  return out;
}

TEST(UsersFiles, EveryCharacterSetAndSeparatorReadsTheSameEntries) {
  const std::string text = "MANUFACTURER;MODEL;CALIBER\r\nH\xC3\xA4nel;\"98; K\";\xC2\xBD Zoll\r\n";
  std::string commas = "MANUFACTURER,MODEL,CALIBER\r\nH\xC3\xA4nel,\"98; K\",\xC2\xBD Zoll\r\n";
  std::string tabs = commas;
  for (char& c : tabs) c = c == ',' ? '\t' : c;
  struct Case {
    std::string name, bytes;
    CsvFormat asked;
    CsvFormat read_as;
  } cases[] = {
      {"UTF-8", text, {}, {';', TextEncoding::kUtf8}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, {}, {';', TextEncoding::kUtf8}},
      {"commas", commas, {}, {',', TextEncoding::kUtf8}},
      {"tabs", tabs, {}, {'\t', TextEncoding::kUtf8}},
      {"UTF-16 LE", Utf16(text, true), {}, {';', TextEncoding::kUtf16Le}},
      {"UTF-16 BE", Utf16(text, false), {}, {';', TextEncoding::kUtf16Be}},
      {"Latin-1", Latin1(text), {0, TextEncoding::kLatin1}, {';', TextEncoding::kLatin1}},
      {"Windows-1252, separator asked", Latin1(text), {';', TextEncoding::kCp1252}, {';', TextEncoding::kCp1252}},
      {"code page 437", "MANUFACTURER;MODEL;CALIBER\r\nH\x84nel;\"98; K\";\xAB Zoll\r\n", {0, TextEncoding::kCp437},
       {';', TextEncoding::kCp437}},
      // A byte-order mark decides whatever was asked.
      {"a mark over the asked set", Utf16(text, true), {0, TextEncoding::kCp437}, {';', TextEncoding::kUtf16Le}},
  };
  for (const Case& c : cases) {
    const ImportPlan plan = PlanOf(c.bytes, c.asked);
    ASSERT_EQ(FirstProblem(plan), "") << c.name;
    EXPECT_EQ(plan.format.separator, c.read_as.separator) << c.name;
    EXPECT_EQ(plan.format.encoding, c.read_as.encoding) << c.name;
    const std::vector<catalogue::CatalogueEntry> entries = Entries(plan);
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0][EntryField::Manufacturer], "H\x84nel") << c.name;
    EXPECT_EQ(entries[0][EntryField::ModelNo], "98; K") << c.name;
    EXPECT_EQ(entries[0][EntryField::CaliberGauge], "\xAB Zoll") << c.name;
  }
}

TEST(UsersFiles, TheMessageSaysWhatTheFileLooksLikeAndWhatToType) {
  struct Case {
    std::string name, bytes;
    CsvFormat asked;
    std::string problem, menu_advice;
  } cases[] = {
      {"UTF-16 without its mark", Utf16("TYPE,NOTE\r\nA,B\r\n", true).substr(2), {},
       "line 1: the file looks like UTF-16 text without a byte-order mark; save it as UTF-8, or as UTF-16 with "
       "its mark (a spreadsheet's \"Unicode text\")",
       ""},
      {"Windows-1252", "TYPE,NOTE\r\nA,\x93quoted\x94 caf\xE9 na\xEFve\r\n", {},
       "line 2, column NOTE: the file is not UTF-8 text (byte 14 of the file); it looks like Windows-1252 text; "
       "type --encoding cp1252 (or latin1 or cp437)",
       "; press E to choose the character set"},
      {"code page 437", "TYPE,NOTE\r\nA,M\x81nchen K\x94ln \x84\r\n", {},
       "line 2, column NOTE: the file is not UTF-8 text (byte 15 of the file); it looks like code page 437 (DOS) "
       "text; type --encoding cp437 (or cp1252 or latin1)",
       "; press E to choose the character set"},
      {"semicolons read with commas", "TYPE;NOTE\r\nA;B\r\n", {',', TextEncoding::kAuto},
       "line 1: no column is named like a field of the entries; the header is separated by semicolons; type "
       "--separator semicolon",
       "; press S to choose the separator"},
  };
  for (const Case& c : cases) {
    const ImportPlan plan = PlanOf(c.bytes, c.asked);
    EXPECT_EQ(FirstProblem(plan), c.problem) << c.name;
    if (!c.menu_advice.empty()) {
      EXPECT_TRUE(DescribeProblem(plan.problems.front(), Advice::kMenu).ends_with(c.menu_advice)) << c.name;
    }
  }
}

// A character that a block of the reader cuts in two is read whole, in
// UTF-8 (a four-byte sequence cut after each of its bytes) and in UTF-16 (a
// surrogate pair cut between its halves).
TEST(UsersFiles, ACharacterCutByTheReadersBlocksIsReadWhole) {
  constexpr std::size_t kBlock = 64 * 1024;
  struct Cut {
    bool utf16;
    std::size_t before_block_end;  // bytes of the character in the first block
  } cuts[] = {{false, 1}, {false, 2}, {false, 3}, {true, 2}};
  for (const Cut& cut : cuts) {
    // U+1D11E, outside code page 437, so that its row is refused with the
    // code point named: it was read as one character.
    const std::size_t unit = cut.utf16 ? 2 : 1, mark = cut.utf16 ? 2 : 0;
    const std::size_t at = (kBlock - cut.before_block_end - mark) / unit;  // in characters
    std::string text = "TYPE,NOTE\r\n";
    while (text.size() + 16 < at) text += "A,x\r\n";
    text += "A,";
    text += std::string(at - text.size(), 'p');
    std::string bytes = cut.utf16 ? Utf16(text, true) + std::string("\x34\xD8\x1E\xDD") + Utf16("\r\n", true).substr(2)
                                  : text + "\xF0\x9D\x84\x9E\r\n";
    const ImportPlan plan = PlanOf(bytes);
    ASSERT_EQ(plan.problems.count(), 1u) << cut.utf16 << cut.before_block_end << ": " << FirstProblem(plan);
    EXPECT_TRUE(FirstProblem(plan).ends_with(
        "column NOTE: the character U+1D11E has no form in the catalogue's character set"))
        << cut.utf16 << cut.before_block_end << ": " << FirstProblem(plan);
  }
}

}  // namespace
}  // namespace utility
