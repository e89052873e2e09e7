#pragma once
// A headless keyboard for runs of the whole program: keys that a test
// hands over arrive only when the program waits for one, as a user answers
// what the screen shows.

#include <cstddef>
#include <deque>
#include <functional>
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
    for (std::string_view item : items) later_.push_back({std::string(item), {}});
    empty_polls_ = 0;
  }
  // Runs `action` when the program next waits, before the next key is
  // handed over: what another program does while this one waits for its
  // user (writing the catalogue's files through a handle of its own).
  void Then(std::function<void()> action) {
    later_.push_back({{}, std::move(action)});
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
    if (term_.PendingKeys() != 0) return;
    while (!later_.empty() && later_.front().action) {
      const std::function<void()> action = std::move(later_.front().action);
      later_.pop_front();
      action();
    }
    if (later_.empty()) return;
    term_.Type({later_.front().key});
    later_.pop_front();
    idle_polls_ = 0;
  }

  struct Item {
    std::string key;               // a script item as FakeTerminal::Type takes it
    std::function<void()> action;  // or, when set, a step of the test
  };

  static constexpr int kMostEmptyPolls = 50;

  platform::FakeTerminal& term_;
  std::deque<Item> later_;
  int idle_polls_ = 0;   // polls in a row that were allowed to wait
  int empty_polls_ = 0;  // polls in a row that found nothing
};

}  // namespace catalogue
