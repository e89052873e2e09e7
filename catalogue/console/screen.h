#pragma once
// The catalogue's text console: four display pages of 80x25 cells held in
// memory, an active page that all drawing and reading back go to, a visible
// page that the terminal shows, one cursor per page, and the colour state
// with its three drawing styles. Rows and columns are counted from 1.
//
// Writing follows the DOS console: text goes at the active page's cursor,
// wraps to the next row past column 80 and scrolls the page up at the
// bottom. The wrap is deferred: after a write fills column 80 the cursor
// waits past the end of the row, and only the next character (or a line
// end) moves it on, so a full-width bar on row 25 does not scroll the page.
//
// The screen shows changes on the terminal at a bounded rate; the keyboard
// forces the picture out whenever the program waits.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/terminal_backend.h"

namespace console {

inline constexpr int kRows = platform::kScreenRows;
inline constexpr int kCols = platform::kScreenCols;
inline constexpr int kPages = 4;

using Cell = platform::Cell;

class Screen {
 public:
  // The backend must outlive the screen. All pages start blank (spaces,
  // 7 on 0), page 0 active and visible, cursor at 1,1 and shown.
  explicit Screen(platform::TerminalBackend& backend);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- Pages -------------------------------------------------------------

  // Selects the active and the visible page. Throws platform::DosError(5)
  // when a page is outside 0-3 or beyond what the display offers; nothing
  // changes then.
  void SetPages(int active, int visible);
  int ActivePage() const { return active_; }
  int VisiblePage() const { return visible_; }

  // Fills the active page with spaces in the current colours and puts its
  // cursor at row 1, column 1.
  void ClearPage();

  // --- Cursor (of the active page) ----------------------------------------

  // Places the cursor; row 1-25, column 1-80 (values outside are clamped).
  void MoveCursor(int row, int col);
  // Places the cursor and shows or hides it.
  void MoveCursor(int row, int col, bool shown);
  int CursorRow() const;
  // 1-80, or 81 while a wrap is pending after column 80 was written.
  int CursorCol() const;
  bool CursorShown() const { return cursor_shown_; }

  // --- Colours -----------------------------------------------------------

  // Loads the program's colour pair: a foreground equal to the background
  // or outside 1-30 becomes 7, a background outside 0-30 becomes 0;
  // MarkColor becomes 14 for foreground 15, else the foreground. Then the
  // normal style is set.
  void LoadColorPair(int fore, int back);
  int ForeColor() const { return fore_color_; }
  int BackColor() const { return back_color_; }
  int MarkColor() const { return mark_color_; }

  // The three styles built from the colour pair.
  void UseNormalStyle();   // ForeColor on BackColor
  void UseReverseStyle();  // BackColor on ForeColor
  void UseMarkStyle();     // MarkColor, background unchanged

  // Sets the drawing colours directly (raw DOS numbers, kept as given and
  // masked to 0-31). The border shows as the margin around the page.
  void SetColors(int fg, int bg);
  void SetColors(int fg, int bg, int border);
  void SetForeColor(int fg);
  int CurrentFore() const { return fg_; }
  int CurrentBack() const { return bg_; }
  int Border() const { return border_; }

  // --- Text --------------------------------------------------------------

  // Writes CP437 bytes at the cursor in the current colours and leaves the
  // cursor after them. Byte 7 sounds the bell instead of being drawn; 10
  // and 13 end the line; every other byte is drawn as its glyph.
  void WriteText(std::string_view text);
  // The same, then ends the line: the cursor goes to column 1 of the next
  // row, scrolling the page up when it was on row 25.
  void WriteLine(std::string_view text = {});

  // Draws an input field at the cursor: FieldOpenMark in the mark style,
  // `width` cells in the normal style holding `content` and then EmptyCell,
  // FieldCloseMark in the mark style; then the normal style again.
  void DrawField(int width, std::string_view content = {});

  // The character byte of a cell of the active page (row 1-25, col 1-80).
  std::uint8_t ReadCell(int row, int col) const;
  // The whole cell, of any page; for tests and the snapshot helpers.
  const Cell& CellAt(int page, int row, int col) const;

  // Sounds the bell (shows the picture first).
  void Beep();

  // --- Presentation (used by the keyboard) -------------------------------

  // Shows the visible page now if anything changed since the last time.
  void Present();
  // Shows it if something changed and the refresh budget allows.
  void PresentIfDue();
  // True when a page was written since the last call; clears the flag.
  bool TakeWriteMark();

 private:
  struct Page {
    std::array<Cell, kRows * kCols> cells;
    int row = 0;  // 0-based
    int col = 0;  // 0-based; kCols while a wrap is pending
  };

  Cell* RowStart(int page, int row0) { return &pages_[page].cells[row0 * kCols]; }
  void PutChar(std::uint8_t ch);
  void NewLine();
  void ScrollUp();
  void Touch(int page, int row0);
  void AfterWrite();

  platform::TerminalBackend& backend_;
  std::array<Page, kPages> pages_;
  std::array<std::uint32_t, kPages> dirty_rows_{};
  bool frame_dirty_ = true;  // cursor, border or visible page changed
  bool wrote_ = false;
  int active_ = 0;
  int visible_ = 0;
  bool cursor_shown_ = true;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint8_t border_ = 0;
  int fore_color_ = 7;
  int back_color_ = 0;
  int mark_color_ = 7;
};

// Writes text at row, col of the active page: MoveCursor, then WriteText.
void WriteAt(Screen& s, int row, int col, std::string_view text);
// Writes `width` spaces at row, col, blanking a message area.
void BlankAt(Screen& s, int row, int col, int width);

}  // namespace console
