#pragma once
// A headless keyboard for runs of the whole program: keys that a test
// hands over arrive only when the program waits for one, as a user answers
// what the screen shows.

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/fake_terminal.h"
#include "platform/terminal_backend.h"

namespace catalogue {

// The fake terminal with keys held back until the program waits: a poll
// loop that found nothing three times in a row, or a blocking read. One
// script item (a key, or a typed text) is handed over at a time. A poll
// loop that finds nothing for long throws ScriptExhausted.
class KeysWhenWaiting final : public platform::TerminalBackend {
 public:
  // The terminal's own idle limit is the caller's: set it high, since this
  // backend ends a script that ran out by itself.
  explicit KeysWhenWaiting(platform::FakeTerminal& term) : term_(term) {}

  void Type(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) later_.emplace_back(item);
    empty_polls_ = 0;
  }
  std::size_t Pending() const { return later_.size() + term_.PendingKeys(); }

  int DisplayPages() const override { return term_.DisplayPages(); }
  bool FlushDue() override { return term_.FlushDue(); }
  void Present(const platform::Frame& frame) override { term_.Present(frame); }
  platform::KeyEvent Poll(bool may_wait) override {
    idle_polls_ = may_wait ? idle_polls_ + 1 : 0;
    if (idle_polls_ >= 3) Release();
    platform::KeyEvent e = term_.Poll(may_wait);
    if (e.kind != platform::KeyEvent::kNone) {
      empty_polls_ = 0;
    } else if (++empty_polls_ > kMostEmptyPolls) {
      empty_polls_ = 0;
      throw platform::ScriptExhausted();
    }
    return e;
  }
  platform::KeyEvent Read() override {
    Release();
    return term_.Read();
  }
  void Bell() override { term_.Bell(); }
  void Stop(std::string_view leave_behind) override { term_.Stop(leave_behind); }

 private:
  void Release() {
    if (term_.PendingKeys() != 0 || later_.empty()) return;
    term_.Type({later_.front()});
    later_.pop_front();
    idle_polls_ = 0;
  }

  static constexpr int kMostEmptyPolls = 50;

  platform::FakeTerminal& term_;
  std::deque<std::string> later_;
  int idle_polls_ = 0;   // polls in a row that were allowed to wait
  int empty_polls_ = 0;  // polls in a row that found nothing
};

}  // namespace catalogue
