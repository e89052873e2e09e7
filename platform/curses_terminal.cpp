#include "platform/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/locale_glyphs.h"
#include "platform/terminal_signals.h"
#include "platform/too_small_message.h"
#include "platform/terminal_type.h"

#define NCURSES_NOMACROS
#include <ncurses.h>

namespace platform {
namespace {

// A closed terminal window hangs up the input: reads end at once with no
// key. The program learns of it by SIGHUP, unless the shell around it
// ignores hang-ups and so never passes one on; then every read would come
// back empty at once and the program would spin for ever, holding its
// files. A poll of the input tells the hang-up from an empty read.
bool InputHungUp() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

constexpr std::int64_t kFlushIntervalUs = 16'000;  // at most about 60 pictures a second
constexpr std::int64_t kPollIntervalUs = 1'000;    // ask the terminal about once a millisecond
// Bells closer together than this sound as one on most terminals.
constexpr std::int64_t kBellIntervalUs = 100'000;
constexpr long kMostQueuedBells = 16;
constexpr int kIdleWaitMs = 10;
// A poll loop that only waits comes back for its next poll within a few
// tens of nanoseconds; a loop that works between polls without writing
// (an index walk over candidates that do not match) takes about a
// microsecond or more per pass, reading a record. Such a loop must never be
// made to wait: one wait costs as much as thousands of its passes, so the
// wait comes only after a long run of quick returns.
constexpr std::int64_t kIdleGapNs = 500;
constexpr int kQuickPollsBeforeWait = 100;
constexpr int kReadSliceMs = 100;  // a blocking read wakes this often to see signals

CursesTerminal* g_running = nullptr;  // for the atexit hook

std::int64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

std::int64_t FineNowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void StopAtExit() {
  if (g_running != nullptr) g_running->Stop("");
}

// The bytes that put the terminal back, from terminfo.
std::string ResetBytes() {
  std::string out;
  for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    char* s = tigetstr(cap);
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) out += s;
  }
  return out;
}

// NO_COLOR set and not empty asks every program for no colours
// (no-color.org): the screens are drawn as on a monochrome terminal.
bool NoColorAsked() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color != nullptr && *no_color != '\0';
}

// Sends a terminfo string, when the terminal has it.
void SendCapability(const char* cap) {
  char* s = tigetstr(cap);
  if (s != nullptr && s != reinterpret_cast<char*>(-1)) putp(s);
}

class CursesSource final : public RawKeySource {
 public:
  std::optional<RawKey> NextNow() override {
    wtimeout(stdscr, 0);
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) return std::nullopt;
    return RawKey{r == KEY_CODE_YES, static_cast<std::uint32_t>(ch)};
  }
  void Unget(RawKey key) override {
    if (key.is_keycode) {
      ungetch(static_cast<int>(key.value));
    } else {
      unget_wch(static_cast<wchar_t>(key.value));
    }
  }
};

// On top of the modes ncurses has set.
void SetTtyModes() {
  termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON);  // Ctrl-S and Ctrl-Q reach the program
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Start(const CursesOptions& options) {
  if (g_running != nullptr) throw std::runtime_error("the terminal is already started");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  if (std::string problem = TerminalTypeProblem(); !problem.empty()) {
    throw std::runtime_error(problem);
  }
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(options));
}

CursesTerminal::CursesTerminal(const CursesOptions& options)
    : options_(options), bells_(kBellIntervalUs, kMostQueuedBells) {
  key_options_.allow_function_codes = options.allow_function_codes;
  termios saved;
  tcgetattr(STDIN_FILENO, &saved);

  std::setlocale(LC_ALL, "");
  // Only the character set comes from the user's locale. Numbers in the
  // catalogue's files and reports always use the decimal point, whatever
  // the locale, so number reading and writing stays in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  // The C locale's ASCII is rarely the terminal's character set: it is what
  // a missing or unset LANG gives (over ssh, in containers), while the
  // terminal itself is most likely UTF-8. Any other character set is the
  // user's choice and is drawn in (locale_glyphs.h).
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
        std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
      std::fputs("armothek: the locale is not UTF-8; using C.UTF-8 for the screen\n", stderr);
    } else {
      std::setlocale(LC_CTYPE, "C");
      std::fputs("armothek: no UTF-8 locale; line and block characters are shown as ASCII\n", stderr);
    }
  }
  glyphs_ = LocaleGlyphs();
  // Sizes exported by the shell would pin the screen size for good.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);

  initscr();
  noecho();
  nonl();
  cbreak();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  SetTtyModes();
  def_prog_mode();

  if (has_colors() && !NoColorAsked()) {
    start_color();
    color_mode_ = COLORS >= 16 ? ColorMode::k16 : ColorMode::k8;
    for (int p = 1; p <= PairCount(color_mode_) && p < COLOR_PAIRS; ++p) {
      PairColors c = ColorsOfPair(color_mode_, p);
      init_pair(static_cast<short>(p), c.fg, c.bg);
    }
  }
  DefineFallbackKeys();

  InstallTerminalSignals(ResetBytes(), saved);
  g_running = this;
  static bool hooked = false;
  if (!hooked) {
    std::atexit(StopAtExit);
    hooked = true;
  }
  // Nothing is on the screen yet: make every cell differ from the page.
  shown_.fill(Cell{0, 255, 255});
  OnResize();
}

CursesTerminal::~CursesTerminal() { Stop(""); }

bool CursesTerminal::FlushDue() { return NowUs() - last_flush_us_ >= kFlushIntervalUs; }

void CursesTerminal::DrawRow(int row) {
  for (int col = 0; col < kScreenCols; ++col) {
    const Cell& want = wanted_[row * kScreenCols + col];
    Cell& have = shown_[row * kScreenCols + col];
    if (want == have) continue;
    have = want;
    CellLook look = LookFor(color_mode_, want.fg, want.bg, options_.steady_blink);
    const LocaleGlyph& g = glyphs_[look.blank ? ' ' : want.ch];
    wchar_t glyph[CCHARW_MAX + 1] = {static_cast<wchar_t>(g.cp), L'\0'};
    attr_t attrs = A_NORMAL;
    if (g.acs != 0) {
      // The terminal's line-drawing character, or ncurses' ASCII for it.
      short unused_pair = 0;
      getcchar(NCURSES_WACS(g.acs), glyph, &attrs, &unused_pair, nullptr);
    }
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    cchar_t cc;
    setcchar(&cc, glyph, attrs, look.pair, nullptr);
    // Writing the window's bottom-right cell reports an error for the
    // wrap that cannot happen; the cell itself is written.
    mvwadd_wch(stdscr, top_ + row, left_ + col, &cc);
  }
}

void CursesTerminal::DrawMargin() {
  if (LINES == kScreenRows && COLS == kScreenCols) return;
  CellLook look = LookFor(color_mode_, 7, border_);
  cchar_t cc;
  wchar_t space[2] = {L' ', L'\0'};
  setcchar(&cc, space, look.reverse ? A_REVERSE : A_NORMAL, look.pair, nullptr);
  for (int y = 0; y < LINES; ++y) {
    for (int x = 0; x < COLS; ++x) {
      bool inside = y >= top_ && y < top_ + kScreenRows && x >= left_ && x < left_ + kScreenCols;
      if (!inside) mvwadd_wch(stdscr, y, x, &cc);
    }
  }
}

void CursesTerminal::PlaceCursor() {
  wmove(stdscr, top_ + cursor_row_, left_ + cursor_col_);
  int visibility = cursor_visible_ ? 1 : 0;
  if (visibility != shown_cursor_visibility_) {
    curs_set(visibility);
    shown_cursor_visibility_ = visibility;
  }
}

void CursesTerminal::Present(const Frame& frame) {
  if (stopped_) return;
  last_flush_us_ = NowUs();
  SoundDueBell(last_flush_us_);
  for (int r = 0; r < kScreenRows; ++r) {
    if ((frame.dirty_rows >> r & 1u) != 0) {
      std::memcpy(&wanted_[static_cast<std::size_t>(r * kScreenCols)], frame.cells + r * kScreenCols,
                  sizeof(Cell) * kScreenCols);
    }
  }
  cursor_row_ = frame.cursor_row;
  cursor_col_ = frame.cursor_col;
  cursor_visible_ = frame.cursor_visible;
  bool border_changed = frame.border != border_;
  border_ = frame.border;
  if (too_small_) return;
  if (border_changed) DrawMargin();
  for (int r = 0; r < kScreenRows; ++r) {
    if ((frame.dirty_rows >> r & 1u) != 0) DrawRow(r);
  }
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::ShowTooSmall() {
  werase(stdscr);
  const std::vector<std::string> lines = TooSmallMessage(COLS, LINES);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  }
  curs_set(0);
  shown_cursor_visibility_ = 0;
  wrefresh(stdscr);
}

void CursesTerminal::OnResize() {
  too_small_ = LINES < kScreenRows || COLS < kScreenCols;
  if (too_small_) {
    ShowTooSmall();
    return;
  }
  top_ = options_.pin_top_left ? 0 : (LINES - kScreenRows) / 2;
  left_ = options_.pin_top_left ? 0 : (COLS - kScreenCols) / 2;
  werase(stdscr);
  shown_.fill(Cell{0, 255, 255});
  DrawMargin();
  for (int r = 0; r < kScreenRows; ++r) DrawRow(r);
  shown_cursor_visibility_ = -1;
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
  last_flush_us_ = NowUs();
}

void CursesTerminal::OnResume() {
  // The stop handler gave the terminal back behind curses' back, which
  // still counts itself in charge: take the terminal again as at the
  // start (the program's tty modes, the alternate screen, the keypad
  // mode), then repaint all. endwin() here would first leave the
  // alternate screen once more, and the terminal would then put the
  // shell's cursor back where the program first started, so that the last
  // words on quitting overwrote what the shell printed during the stop.
  reset_prog_mode();
  SendCapability("smcup");
  SendCapability("smkx");
  std::fflush(stdout);  // putp writes through stdio, curses past it
  // The stop showed the cursor; curses may still count it hidden.
  curs_set(1);
  clearok(curscr, TRUE);
  OnResize();
}

KeyEvent CursesTerminal::ReadKey(int timeout_ms) {
  if (TakeResumed()) OnResume();
  wtimeout(stdscr, timeout_ms);
  wint_t ch = 0;
  int r = wget_wch(stdscr, &ch);
  input_drained_ = r == ERR;
  if (r == ERR && InputHungUp()) RequestTerminate(SIGHUP);
  if (TerminateRequested()) return {KeyEvent::kTerminate, 0};
  if (r == ERR) return {};
  if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
    OnResize();
    return {};
  }
  if (too_small_) {
    // Typing blind could change catalogue data.
    Bell();
    return {};
  }
  CursesSource more;
  DecodedKey d = DecodeKey(RawKey{r == KEY_CODE_YES, static_cast<std::uint32_t>(ch)}, more, key_options_);
  if (d.bell) Bell();
  return d.event;
}

KeyEvent CursesTerminal::Poll(bool may_wait) {
  if (stopped_) return {};
  if (TerminateRequested()) return {KeyEvent::kTerminate, 0};
  // Waiting is allowed only when the caller keeps coming straight back
  // from the previous waiting-allowed poll, doing nothing in between.
  bool quick = may_wait && FineNowNs() - idle_poll_end_ns_ < kIdleGapNs;
  quick_polls_ = quick ? std::min(quick_polls_ + 1, kQuickPollsBeforeWait) : 0;
  bool wait = quick_polls_ == kQuickPollsBeforeWait;
  std::int64_t now = NowUs();
  SoundDueBell(now);
  // The terminal is asked about once a millisecond, and always when the
  // last read took a key: keys typed ahead wait behind it, and each poll
  // that drops or tests a key must take the next of them. A poll that
  // skips can only miss a key typed since the terminal last had none,
  // which a later poll takes.
  KeyEvent e;
  if (!input_drained_ || wait || now - last_check_us_ >= kPollIntervalUs) {
    last_check_us_ = now;
    e = ReadKey(wait ? kIdleWaitMs : 0);
  }
  // Only polls that may wait read the fine clock, so a scan that writes
  // between its polls pays nothing for it.
  idle_poll_end_ns_ = may_wait && e.kind == KeyEvent::kNone ? FineNowNs() : 0;
  return e;
}

KeyEvent CursesTerminal::Read() {
  for (;;) {
    if (stopped_) return {KeyEvent::kTerminate, 0};
    const std::int64_t now = NowUs();
    SoundDueBell(now);
    // Waking for the next queued bell keeps the bells paced while the
    // program waits for a key.
    const std::int64_t until_bell = bells_.UntilNext(now);
    const int slice = until_bell < 0 ? kReadSliceMs
                                     : static_cast<int>(std::min<std::int64_t>(
                                           kReadSliceMs, until_bell / 1000 + 1));
    KeyEvent e = ReadKey(slice);
    if (e.kind != KeyEvent::kNone) return e;
  }
}

void CursesTerminal::Bell() {
  if (stopped_) return;
  bells_.Ring();
  SoundDueBell(NowUs());
}

void CursesTerminal::SoundDueBell(std::int64_t now_us) {
  if (!bells_.TakeDue(now_us)) return;
  if (options_.visual_bell) {
    flash();
  } else {
    beep();
  }
}

void CursesTerminal::Stop(std::string_view leave_behind) {
  if (stopped_) return;
  stopped_ = true;
  bells_.Clear();
  RemoveTerminalSignals();
  curs_set(1);
  endwin();
  g_running = nullptr;
  // What the program leaves behind goes on the normal screen, after the
  // alternate screen is gone.
  if (!leave_behind.empty()) {
    std::fwrite(leave_behind.data(), 1, leave_behind.size(), stdout);
    std::fflush(stdout);
  }
}

}  // namespace platform
