/*
 * Keeps the text pages in memory and hands the visible one to the terminal backend. Writes go to
 * the active page in the current colours and mark its rows dirty; a picture goes out when the
 * backend says one is due, or at once through Present. Callers count rows and columns from 1, the
 * pages store them from 0. A hidden page collects its dirty rows until it is shown.
 */
#include "catalogue/console/screen.h"

#include <algorithm>
#include <string>

#include "catalogue/console/characters.h"
#include "platform/dos_errors.h"

namespace console {
namespace {

// One bit per row, bit 0 being the top row.
constexpr std::uint32_t kAllRows = (1u << kRows) - 1;

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

std::uint8_t ColorByte(int c) { return static_cast<std::uint8_t>(c & 31); }

}  // namespace

Screen::Screen(platform::TerminalBackend& backend) : backend_(backend) {
  for (Page& p : pages_) p.cells.fill(Cell{});
  dirty_rows_.fill(kAllRows);
}

void Screen::SetPages(int active, int visible) {
  int offered = std::min(kPages, backend_.DisplayPages());
  // Checked before anything is assigned, so a refused call leaves both pages as they were.
  if (active < 0 || active >= offered || visible < 0 || visible >= offered) {
    throw platform::DosError(platform::kErrIllegalCall);
  }
  active_ = active;
  if (visible != visible_) {
    visible_ = visible;
    // The terminal still shows the other page, so every row has to be sent again.
    dirty_rows_[visible_] = kAllRows;
    frame_dirty_ = true;
  }
  PresentIfDue();
}

void Screen::ClearPage() {
  Page& p = pages_[active_];
  p.cells.fill(Cell{32, fg_, bg_});
  p.row = 0;
  p.col = 0;
  dirty_rows_[active_] = kAllRows;
  frame_dirty_ = true;
  AfterWrite();
}

// Positions off the page are clamped, not refused. A move alone does not set the write mark, so it
// does not count as a write for the keyboard's idle polls.
void Screen::MoveCursor(int row, int col) {
  Page& p = pages_[active_];
  p.row = Clamp(row, 1, kRows) - 1;
  p.col = Clamp(col, 1, kCols) - 1;
  if (active_ == visible_) frame_dirty_ = true;
}

void Screen::MoveCursor(int row, int col, bool shown) {
  MoveCursor(row, col);
  if (shown != cursor_shown_) {
    cursor_shown_ = shown;
    frame_dirty_ = true;
  }
}

int Screen::CursorRow() const { return pages_[active_].row + 1; }
// Gives kCols + 1 after a character in the last column, because the wrap is still pending;
// ReadLine subtracts 1 to find the cell just written.
int Screen::CursorCol() const { return pages_[active_].col + 1; }

void Screen::LoadColorPair(int fore, int back) {
  if (fore == back || fore < 1 || fore > 30) fore = 7;
  if (back < 0 || back > 30) back = 0;
  fore_color_ = fore;
  back_color_ = back;
  // Colour 15 is marked with 14; other foregrounds serve as their own mark colour.
  mark_color_ = fore == 15 ? 14 : fore;
  UseNormalStyle();
}

void Screen::UseNormalStyle() { SetColors(fore_color_, back_color_); }
void Screen::UseReverseStyle() { SetColors(back_color_, fore_color_); }
// Changes the foreground only; the background stays as the last style left it.
void Screen::UseMarkStyle() { SetForeColor(mark_color_); }

void Screen::SetColors(int fg, int bg) {
  fg_ = ColorByte(fg);
  bg_ = ColorByte(bg);
}

void Screen::SetColors(int fg, int bg, int border) {
  SetColors(fg, bg);
  auto b = static_cast<std::uint8_t>(border & 15);
  if (b != border_) {
    border_ = b;
    frame_dirty_ = true;
  }
}

void Screen::SetForeColor(int fg) { fg_ = ColorByte(fg); }

void Screen::Touch(int page, int row0) { dirty_rows_[page] |= 1u << row0; }

// The freed bottom row takes the current colours. The cursor is left to the caller.
void Screen::ScrollUp() {
  auto& cells = pages_[active_].cells;
  std::copy(cells.begin() + kCols, cells.end(), cells.begin());
  std::fill(cells.end() - kCols, cells.end(), Cell{32, fg_, bg_});
  dirty_rows_[active_] = kAllRows;
}

void Screen::NewLine() {
  Page& p = pages_[active_];
  p.col = 0;
  if (p.row == kRows - 1) {
    ScrollUp();
  } else {
    ++p.row;
  }
}

void Screen::PutChar(std::uint8_t ch) {
  Page& p = pages_[active_];
  // The wrap waits for the next character, so filling the last cell of the bottom row does not
  // scroll the page.
  if (p.col == kCols) NewLine();
  RowStart(active_, p.row)[p.col] = Cell{ch, fg_, bg_};
  Touch(active_, p.row);
  ++p.col;
}

void Screen::AfterWrite() {
  wrote_ = true;
  PresentIfDue();
}

void Screen::WriteText(std::string_view text) {
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch == kBellChar) {
      Beep();
    } else if (ch == 10 || ch == 13) {
      NewLine();
    } else {
      PutChar(ch);
    }
  }
  if (active_ == visible_) frame_dirty_ = true;  // the cursor moved
  AfterWrite();
}

void Screen::WriteLine(std::string_view text) {
  WriteText(text);
  // A text that exactly fills the row leaves its wrap pending, and this one step completes it
  // without adding a blank line.
  NewLine();
  AfterWrite();
}

// Takes width + 2 cells: width 4 with "AB" draws ◄AB▒▒►. Longer content is cut. Bytes go straight
// to PutChar, so control codes are drawn instead of acted on.
void Screen::DrawField(int width, std::string_view content) {
  UseMarkStyle();
  PutChar(kFieldOpenMark);
  UseNormalStyle();
  for (int i = 0; i < width; ++i) {
    auto at = static_cast<std::size_t>(i);
    PutChar(at < content.size() ? static_cast<std::uint8_t>(content[at]) : kEmptyCell);
  }
  UseMarkStyle();
  PutChar(kFieldCloseMark);
  UseNormalStyle();
  if (active_ == visible_) frame_dirty_ = true;
  AfterWrite();
}

std::uint8_t Screen::ReadCell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) {
    throw platform::DosError(platform::kErrIllegalCall);
  }
  return pages_[active_].cells[(row - 1) * kCols + (col - 1)].ch;
}

// Unlike ReadCell it checks nothing; page counts from 0, row and col from 1, and all must be in
// range.
const Cell& Screen::CellAt(int page, int row, int col) const {
  return pages_[page].cells[(row - 1) * kCols + (col - 1)];
}

void Screen::Beep() {
  // Shows pending changes first, so the bell sounds over the current picture.
  Present();
  backend_.Bell();
}

void Screen::Present() {
  if (dirty_rows_[visible_] == 0 && !frame_dirty_) return;
  const Page& p = pages_[visible_];
  platform::Frame frame;
  frame.cells = p.cells.data();
  frame.dirty_rows = dirty_rows_[visible_];
  frame.cursor_row = p.row;
  // A pending wrap leaves the column one past the row; the cursor is then shown on the last cell.
  frame.cursor_col = std::min(p.col, kCols - 1);
  frame.cursor_visible = cursor_shown_;
  frame.border = border_;
  backend_.Present(frame);
  // Cleared only after the backend returns, so a throw there keeps the changes marked.
  dirty_rows_[visible_] = 0;
  frame_dirty_ = false;
}

void Screen::PresentIfDue() {
  if ((dirty_rows_[visible_] != 0 || frame_dirty_) && backend_.FlushDue()) Present();
}

// Reading clears the mark, so writes are reported once; the keyboard uses this to tell an idle
// loop from a writing one.
bool Screen::TakeWriteMark() {
  bool w = wrote_;
  wrote_ = false;
  return w;
}

void WriteAt(Screen& s, int row, int col, std::string_view text) {
  s.MoveCursor(row, col);
  s.WriteText(text);
}

// The width must not be negative: the cast would turn it into a huge length. The cursor ends after
// the blanks.
void BlankAt(Screen& s, int row, int col, int width) {
  WriteAt(s, row, col, std::string(static_cast<std::size_t>(width), ' '));
}

}  // namespace console
