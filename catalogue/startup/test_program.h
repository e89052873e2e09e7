#pragma once
// A catalogue program for headless tests: a fresh folder, a file layer that
// fails on request, drive folders the test chooses, the fake terminal and
// the program-wide state.
//
//   TestProgram p;
//   p.StartToMenu();
//   EXPECT_EQ(p.RunWith({"5", "ARMS", "Enter"}), std::nullopt);  // still waiting
//
// Keys given to RunWith (or keys.Type) arrive only when the program waits
// for one, as a user answers what the screen shows; keys typed straight
// into `term` are typed ahead and go to whatever reads next, the discards
// included.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"
#include "platform/fake_terminal.h"
#include "platform/faulty_file_system.h"
#include "platform/test_folder.h"

namespace catalogue {

// The fake terminal with keys held back until the program waits: a poll
// loop that found nothing three times in a row, or a blocking read. One
// script item (a key, or a typed text) is handed over at a time. A poll
// loop that finds nothing for long throws ScriptExhausted.
class KeysWhenWaiting final : public platform::TerminalBackend {
 public:
  explicit KeysWhenWaiting(platform::FakeTerminal& term) : term_(term) {
    term_.SetIdlePollLimit(1L << 40);
  }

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

struct TestProgram {
  TestProgram()
      : faulty(platform::HostFileSystem()),
        names(faulty, dir.path(), [this](char letter) { return drives[letter]; }),
        keys(term),
        console(keys),
        cat(console, names) {}

  // The banner and the first start-up pass, up to the drawn menu's wait.
  void StartToMenu() {
    ShowBanner(cat);
    ASSERT_EQ(StartupPass(cat, StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
  }

  // Types the keys, then runs the screens from `from` until the program
  // ends or waits for a key the script does not have. Returns the Next that
  // ended the run, or nothing when it was still waiting.
  std::optional<Next> RunWith(std::initializer_list<std::string_view> typed,
                              Next from = Next::Screen(Step::kMainMenu)) {
    keys.Type(typed);
    try {
      return RunScreens(cat, from);
    } catch (const platform::ScriptExhausted&) {
      return std::nullopt;
    }
  }

  std::string Row(int r) const { return console::VisibleRowText(cat.screen, r); }
  std::string Page() const { return console::VisiblePageText(cat.screen); }
  std::vector<std::uint8_t> FileBytes(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::TestFolder dir;
  platform::FaultyFileSystem faulty;
  std::map<char, std::string> drives;  // drive letter to host folder
  platform::DosNames names;
  platform::FakeTerminal term;
  KeysWhenWaiting keys;
  console::Console console;
  Catalogue cat;
};

}  // namespace catalogue
