#pragma once
// The small interface between the console model and the terminal. The
// console keeps its pages in memory and hands the backend the visible page
// to show; the backend hands back raw key events already decoded from the
// terminal's byte sequences. The real backend talks to ncursesw; a fake one
// serves headless tests.

#include <cstdint>
#include <exception>
#include <string_view>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// One character cell: a CP437 byte and its raw DOS colour numbers (0-31).
struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the terminal is asked to show: the visible page, its cursor and the
// border colour.
struct Frame {
  const Cell* cells = nullptr;     // kScreenRows x kScreenCols, row-major
  std::uint32_t dirty_rows = 0;    // bit r set: row r (0-based) may have changed
  int cursor_row = 0;              // 0-based
  int cursor_col = 0;              // 0-based
  bool cursor_visible = true;
  std::uint8_t border = 0;
};

// A key as the terminal delivered it, before the program's own function-key
// definitions apply.
struct KeyEvent {
  enum Kind : std::uint8_t {
    kNone,        // nothing pending
    kChar,        // a character byte, code = CP437 byte
    kLineChar,    // a typed glyph whose byte is a control code (§ 21, ¶ 20):
                  // line input takes it, key commands must not
    kFunction,    // function key, code = 1..10
    kExtended,    // key without a character, code = PC scan code
    kTerminate,   // the user or the system asked the program to end
  };
  Kind kind = kNone;
  std::uint8_t code = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Thrown above the platform once a kTerminate arrived (Ctrl-C, SIGTERM,
// SIGHUP), so that the program ends in order: its files closed, the
// terminal given back, no message.
struct Interrupted : std::exception {
  const char* what() const noexcept override { return "terminate requested"; }
};

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;

  // How many display pages the display offers (4 on a terminal).
  virtual int DisplayPages() const = 0;

  // True when enough time has passed since the last Present that a changed
  // picture should be shown now (the refresh-rate budget).
  virtual bool FlushDue() = 0;

  // Shows the frame. Only rows marked dirty are compared with what is shown.
  virtual void Present(const Frame& frame) = 0;

  // Returns at once with a key or kNone; when may_wait is set it may wait a
  // few milliseconds for input first. Never blocks longer. A key that is
  // waiting is returned, unless the terminal was asked less than about a
  // millisecond before and had none: a key typed in that time is returned
  // by a later poll.
  virtual KeyEvent Poll(bool may_wait) = 0;

  // Blocks until a key (or kTerminate) arrives. Never returns kNone.
  virtual KeyEvent Read() = 0;

  // Sounds the bell. Returns at once: a backend whose terminal merges bells
  // that come close together spaces them out itself, so that each sounds.
  virtual void Bell() = 0;

  // Gives the terminal back to the shell and leaves leave_behind (UTF-8
  // lines) on its normal screen. Safe to call more than once.
  virtual void Stop(std::string_view leave_behind) = 0;
};

}  // namespace platform
