#pragma once
// The real terminal, through ncursesw: the 80x25 page centred in the
// window (or a message asking for a larger window while it is smaller),
// CP437 glyphs in the locale's character set, the 16 DOS colours, keys decoded as the DOS
// keyboard gave them. The terminal is given back on every way out: Stop,
// normal exit (atexit), SIGINT/SIGTERM/SIGHUP through the program's
// orderly end, and crashes through the signal handlers; and for the time
// of a Ctrl-Z stop, after which the whole screen is drawn again.
//
// Typical use in main():
//   auto terminal = platform::CursesTerminal::Start();
//   console::Console con(*terminal);
//   ... run the screens ...
//   terminal->Stop(console::LeaveBehindText(con.screen, 0));

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bell_queue.h"
#include "platform/curses_keys.h"
#include "platform/dos_colors.h"
#include "platform/locale_glyphs.h"
#include "platform/terminal_backend.h"

namespace platform {

struct CursesOptions {
  bool pin_top_left = false;          // no centring in a larger window
  bool steady_blink = false;          // show blinking colours without blinking
  bool visual_bell = false;           // flash instead of the bell sound
  bool allow_function_codes = false;  // let typed ⌐ ¬ ½ ¼ ¡ « » ░ ▒ through
};

class CursesTerminal final : public TerminalBackend {
 public:
  // Takes over the terminal. Throws std::runtime_error, whose text is one
  // line for the user, when there is none (standard input or output is not
  // a terminal) or its type cannot show the screens (TERM=dumb, a type
  // terminfo does not know). One at a time.
  static std::unique_ptr<CursesTerminal> Start(const CursesOptions& options = {});
  ~CursesTerminal() override;

  int DisplayPages() const override { return 4; }
  bool FlushDue() override;
  void Present(const Frame& frame) override;
  KeyEvent Poll(bool may_wait) override;
  KeyEvent Read() override;
  void Bell() override;
  void Stop(std::string_view leave_behind) override;

 private:
  explicit CursesTerminal(const CursesOptions& options);
  // One key from ncurses waiting up to timeout_ms (-1: no limit), decoded.
  KeyEvent ReadKey(int timeout_ms);
  void OnResize();
  void OnResume();
  void ShowTooSmall();
  void DrawRow(int row);
  void DrawMargin();
  void PlaceCursor();
  // Sounds the queued bell that is due, if any.
  void SoundDueBell(std::int64_t now_us);

  CursesOptions options_;
  ColorMode color_mode_ = ColorMode::kMono;
  KeyOptions key_options_;
  std::array<LocaleGlyph, 256> glyphs_{};  // how each byte is drawn in the locale
  bool stopped_ = false;
  bool too_small_ = false;
  int top_ = 0;
  int left_ = 0;
  std::array<Cell, kScreenRows * kScreenCols> wanted_{};  // the page to show
  std::array<Cell, kScreenRows * kScreenCols> shown_{};   // what stdscr holds
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  int shown_cursor_visibility_ = -1;
  std::uint8_t border_ = 0;
  std::int64_t last_flush_us_ = 0;
  std::int64_t last_check_us_ = 0;
  bool input_drained_ = false;         // the last read found no input waiting
  std::int64_t idle_poll_end_ns_ = 0;  // when the last empty waiting-allowed poll returned
  int quick_polls_ = 0;                // such polls in a row that came back at once
  BellQueue bells_;
};

}  // namespace platform
