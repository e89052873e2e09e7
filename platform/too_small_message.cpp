/*
 * Wraps one sentence greedily, adding each word to the last line while it fits.
 */
#include "platform/too_small_message.h"

#include <sstream>

namespace platform {

std::vector<std::string> TooSmallMessage(int cols, int rows) {
  std::istringstream words("Needs 80x25, this terminal is " + std::to_string(cols) + "x" +
                           std::to_string(rows) + " - please enlarge the window");
  std::vector<std::string> lines;
  std::string word;
  while (words >> word) {
    // The 1 is the joining space: at 20 columns "Needs 80x25, this" (17) and "terminal" (8) need
    // 26, so a new line starts.
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= static_cast<std::size_t>(cols)) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

}  // namespace platform
