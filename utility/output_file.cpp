/*
 * Turns what the user types at a file prompt into a DOS name, or asks again. One loop serves both
 * kinds of file and is handed the rule to apply: names to write go through OutputFileName, names
 * to read through InputFileName, which falls back on the first when no dot was typed. The rules
 * touch neither screen nor disk, so a name can be accepted whether or not its file exists.
 */
#include "utility/output_file.h"

#include "utility/screen_parts.h"

namespace utility {
namespace {

// The length of a typed name's drive prefix ("A:"), 0 without one.
std::size_t DriveLength(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

using NameRule = std::optional<std::string> (*)(std::string_view typed, std::string_view default_stem,
                                                std::string_view extension);

std::optional<std::string> AskFile(Utility& u, int row, std::string_view default_stem,
                                   std::string_view extension, NameRule rule, int longest) {
  for (;;) {
    // Blanks out a rejected name before the prompt is written again.
    WriteAt(u, row, 1, std::string(79, ' '));
    WriteAt(u, row, 1,
            "Drive and file name (Enter: " + std::string(default_stem) + "." +
                std::string(extension) + "): ");
    u.screen.MoveCursor(row, u.screen.CursorCol(), true);
    const std::string typed = u.keys.ReadLine(longest);
    // Esc arrives as a one-character line. It must be caught before the rule, which would take it
    // for a valid short name.
    if (typed == "\x1b") return std::nullopt;
    if (std::optional<std::string> name = rule(typed, default_stem, extension)) {
      WriteAt(u, row + 1, 1, "File name: " + *name + " accepted.");
      return name;
    }
  }
}

}  // namespace

std::optional<std::string> OutputFileName(std::string_view typed, std::string_view default_stem,
                                          std::string_view extension) {
  std::string stem(typed.empty() ? default_stem : typed);
  // A drive adds its two characters to the limit: B:ABCDEFGH has 10 and passes, ABCDEFGHI has 9
  // without a drive and fails.
  const std::size_t limit = DriveLength(stem) + 8;
  // The last test refuses a drive alone, such as "B:", which is within the limit but names no
  // file.
  if (stem.find('.') != std::string::npos || stem.size() > limit || stem.empty() ||
      stem.back() == ':') {
    return std::nullopt;
  }
  return stem + "." + std::string(extension);
}

std::optional<std::string> InputFileName(std::string_view typed, std::string_view default_stem,
                                         std::string_view extension) {
  const std::size_t dot = typed.find('.');
  if (dot == std::string_view::npos) return OutputFileName(typed, default_stem, extension);
  // The part between drive and dot: in B:GUNS.TXT the dot is at 6, so four characters from 2 give
  // GUNS.
  const std::string_view name = typed.substr(DriveLength(typed), dot - DriveLength(typed));
  const std::string_view ext = typed.substr(dot + 1);
  // A colon left in the name is not a drive's, as in NE:W.CSV. The search in the extension catches
  // a second dot that the length lets through, as in A.B.C, whose extension would be "B.C".
  if (name.empty() || name.size() > 8 || name.find(':') != std::string_view::npos || ext.empty() ||
      ext.size() > 3 || ext.find_first_of(".:") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(typed);
}

std::optional<std::string> AskOutputFile(Utility& u, int row, std::string_view default_stem,
                                         std::string_view extension) {
  // Ten characters are the longest valid answer: a drive and eight more.
  return AskFile(u, row, default_stem, extension, OutputFileName, 10);
}

std::optional<std::string> AskInputFile(Utility& u, int row, std::string_view default_stem,
                                        std::string_view extension) {
  return AskFile(u, row, default_stem, extension, InputFileName, 14);  // "B:12345678.123"
}

}  // namespace utility
