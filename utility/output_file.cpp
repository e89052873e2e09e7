#include "utility/output_file.h"

#include "utility/screen_parts.h"

namespace utility {

std::optional<std::string> OutputFileName(std::string_view typed, std::string_view default_stem,
                                          std::string_view extension) {
  std::string stem(typed.empty() ? default_stem : typed);
  const std::size_t limit = stem.size() >= 2 && stem[1] == ':' ? 10 : 8;
  if (stem.find('.') != std::string::npos || stem.size() > limit || stem.empty() ||
      stem.back() == ':') {
    return std::nullopt;
  }
  return stem + "." + std::string(extension);
}

std::optional<std::string> AskOutputFile(Utility& u, int row, std::string_view default_stem,
                                         std::string_view extension) {
  for (;;) {
    WriteAt(u, row, 1, std::string(79, ' '));
    WriteAt(u, row, 1,
            "Drive and file name (Enter: " + std::string(default_stem) + "." +
                std::string(extension) + "): ");
    u.screen.MoveCursor(row, u.screen.CursorCol(), true);
    const std::string typed = u.keys.ReadLine(10);
    if (typed == "\x1b") return std::nullopt;
    if (std::optional<std::string> name = OutputFileName(typed, default_stem, extension)) {
      WriteAt(u, row + 1, 1, "File name: " + *name + " accepted.");
      return name;
    }
  }
}

}  // namespace utility
