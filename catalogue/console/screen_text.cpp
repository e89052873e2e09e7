/*
 * Reads the screen's cells back as text: a row's character bytes are gathered through CellAt,
 * converted from CP437 to UTF-8 and cut after the last non-space, and page texts are such rows,
 * each ended by a newline.
 */
#include "catalogue/console/screen_text.h"

#include "platform/cp437.h"

namespace console {
namespace {

std::string RowBytes(const Screen& screen, int page, int row) {
  std::string bytes;
  for (int col = 1; col <= kCols; ++col) bytes.push_back(static_cast<char>(screen.CellAt(page, row, col).ch));
  return bytes;
}

std::string TrimmedText(const std::string& bytes) {
  std::string text = platform::Cp437ToUtf8(bytes);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string VisibleRowBytes(const Screen& screen, int row) {
  return RowBytes(screen, screen.VisiblePage(), row);
}

std::string VisibleRowText(const Screen& screen, int row) {
  return TrimmedText(VisibleRowBytes(screen, row));
}

const Cell& VisibleCell(const Screen& screen, int row, int col) {
  return screen.CellAt(screen.VisiblePage(), row, col);
}

std::string PageText(const Screen& screen, int page) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) out += TrimmedText(RowBytes(screen, page, row)) + "\n";
  return out;
}

std::string VisiblePageText(const Screen& screen) { return PageText(screen, screen.VisiblePage()); }

std::string LeaveBehindText(const Screen& screen, int page) {
  std::string text = PageText(screen, page);
  // Blank rows between texts stay; a wholly blank page gives an empty string, not a lone newline.
  std::size_t end = text.find_last_not_of('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1) + "\n";
}

}  // namespace console
