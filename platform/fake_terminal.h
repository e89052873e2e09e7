#pragma once
// An in-memory terminal for headless tests: it keeps what it was last asked
// to show, counts flushes and bells, and serves keys from a script.
//
//   platform::FakeTerminal term;
//   term.Type({"F1", "Up", "hello", "Enter"});
//
// A script item that is a key name is that key: F1-F10, Up, Down, Left,
// Right, PgUp, PgDn, Ins, Del, Enter, Esc, Tab, Backspace, Terminate (the
// event Ctrl-C, SIGTERM or SIGHUP gives). Any other item is typed text,
// UTF-8, mapped character by character as the real terminal maps typed
// keys (a character without a CP437 form is dropped with a bell).
//
// Time stands still unless the test advances it, so the refresh budget
// allows one flush until AdvanceMillis moves the clock on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal_backend.h"

namespace platform {

// Thrown when a program waits for a key the script does not have, so a
// test ends instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted keyboard ran out of keys") {}
};

class FakeTerminal final : public TerminalBackend {
 public:
  FakeTerminal() = default;

  // Appends keys to the script (see above).
  void Type(std::initializer_list<std::string_view> items);
  // Appends typed text only, even if it spells a key name.
  void TypeText(std::string_view utf8);
  void PushEvent(KeyEvent e) { script_.push_back({e, false}); }
  std::size_t PendingKeys() const { return script_.size(); }

  // How many display pages to offer (default 4); 1 makes page selection fail.
  void SetDisplayPages(int n) { pages_ = n; }
  // Empty polls in a row after which a poll throws ScriptExhausted.
  void SetIdlePollLimit(long n) { idle_poll_limit_ = n; }
  void AdvanceMillis(long ms) { now_ms_ += ms; }

  // What the terminal shows after the last Present.
  const Cell& Shown(int row0, int col0) const { return shown_[row0 * kScreenCols + col0]; }
  int ShownCursorRow() const { return cursor_row_; }  // 0-based
  int ShownCursorCol() const { return cursor_col_; }  // 0-based
  bool ShownCursorVisible() const { return cursor_visible_; }
  int ShownBorder() const { return border_; }
  long Presents() const { return presents_; }
  long Bells() const { return bells_; }
  long WaitingPolls() const { return waiting_polls_; }  // polls allowed to wait
  bool Stopped() const { return stopped_; }
  const std::string& LeftBehind() const { return left_behind_; }

  int DisplayPages() const override { return pages_; }
  bool FlushDue() override;
  void Present(const Frame& frame) override;
  KeyEvent Poll(bool may_wait) override;
  KeyEvent Read() override;
  void Bell() override { ++bells_; }
  void Stop(std::string_view leave_behind) override;

 private:
  struct Scripted {
    KeyEvent event;
    bool bell;  // a typed character the terminal drops with a bell
  };
  KeyEvent Next();

  std::deque<Scripted> script_;
  std::array<Cell, kScreenRows * kScreenCols> shown_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  int border_ = 0;
  int pages_ = 4;
  long idle_poll_limit_ = 1'000'000;
  long idle_polls_ = 0;
  long now_ms_ = 0;
  long last_present_ms_ = -1'000;
  long presents_ = 0;
  long bells_ = 0;
  long waiting_polls_ = 0;
  bool stopped_ = false;
  std::string left_behind_;
};

}  // namespace platform
