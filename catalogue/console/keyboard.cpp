#include "catalogue/console/keyboard.h"

#include <utility>
#include <vector>

namespace console {
namespace {

constexpr std::uint8_t kEnterChar = 13;
constexpr std::uint8_t kEscChar = 27;
constexpr std::uint8_t kBackspaceChar = 8;
constexpr std::uint8_t kFirstFunctionChar = 169;  // what F1 delivers

}  // namespace

Keyboard::Keyboard(Screen& screen, platform::TerminalBackend& backend)
    : screen_(screen), backend_(backend) {}

platform::KeyEvent Keyboard::NextEvent(bool blocking) {
  if (terminate_pending_) throw TerminateRequested();
  if (enter_pending_) {
    enter_pending_ = false;
    return {platform::KeyEvent::kChar, kEnterChar};
  }
  platform::KeyEvent e;
  if (blocking) {
    screen_.Present();
    e = backend_.Read();
  } else {
    // An idle loop (no write since an empty poll) may let the backend wait
    // a little; a loop that writes between polls never waits.
    bool may_wait = last_poll_empty_ && !screen_.TakeWriteMark();
    if (may_wait) {
      screen_.Present();
    } else {
      screen_.PresentIfDue();
    }
    e = backend_.Poll(may_wait);
  }
  if (e.kind == platform::KeyEvent::kTerminate) throw TerminateRequested();
  return e;
}

Key Keyboard::Translate(const platform::KeyEvent& e) {
  switch (e.kind) {
    case platform::KeyEvent::kChar:
      return CharKey(e.code);
    case platform::KeyEvent::kExtended:
      return ExtendedKey(e.code);
    case platform::KeyEvent::kFunction:
      if (e.code == 10) {
        enter_pending_ = true;
        return KeyEsc;
      }
      return CharKey(static_cast<std::uint8_t>(kFirstFunctionChar + e.code - 1));
    case platform::KeyEvent::kLineChar:
      screen_.Beep();
      return KeyNone;
    case platform::KeyEvent::kNone:
    case platform::KeyEvent::kTerminate:
      break;
  }
  return KeyNone;
}

Key Keyboard::PollKey() {
  if (before_read) before_read();
  return Poll();
}

Key Keyboard::Poll() {
  Key k = Translate(NextEvent(false));
  last_poll_empty_ = k.IsNone();
  return k;
}

Key Keyboard::PollUntilKey() {
  for (;;) {
    Key k = PollKey();
    if (!k.IsNone()) return k;
  }
}

Key Keyboard::WaitAnyKey() {
  if (before_read) before_read();
  for (;;) {
    Key k = Translate(NextEvent(true));
    if (!k.IsNone()) return k;
  }
}

void Keyboard::DiscardKey() {
  try {
    Poll();
  } catch (const TerminateRequested&) {
    terminate_pending_ = true;
  }
}

std::string Keyboard::ReadLine(std::size_t max_length, std::size_t echoed) {
  std::string text;
  // Where each echoed character landed, so Backspace can erase it even
  // across a wrap.
  std::vector<std::pair<int, int>> cells;
  if (before_read) before_read();
  for (;;) {
    platform::KeyEvent e = NextEvent(true);
    if (e.kind == platform::KeyEvent::kExtended) continue;
    Key k = e.kind == platform::KeyEvent::kLineChar ? CharKey(e.code) : Translate(e);
    if (!k.IsChar()) continue;
    bool typed_glyph = e.kind == platform::KeyEvent::kLineChar;
    if (!typed_glyph && k.code == kEnterChar) return text;
    if (!typed_glyph && k.code == kEscChar) {
      enter_pending_ = false;  // F10's Enter belongs to this Esc
      return std::string(1, static_cast<char>(kEscChar));
    }
    if (!typed_glyph && k.code == kBackspaceChar) {
      if (text.empty()) continue;
      text.pop_back();
      if (cells.size() <= text.size()) continue;  // the character was not echoed
      auto [row, col] = cells.back();
      cells.pop_back();
      if (row >= 1) {
        screen_.MoveCursor(row, col);
        screen_.WriteText(" ");
        screen_.MoveCursor(row, col);
      }
      continue;
    }
    if (!typed_glyph && k.code < 32) continue;  // other control keys
    if (text.size() >= max_length) {
      screen_.Beep();
      continue;
    }
    text.push_back(static_cast<char>(k.code));
    if (text.size() > echoed) {
      screen_.Beep();
      continue;
    }
    screen_.WriteText(std::string_view(&text.back(), 1));
    std::pair<int, int> at{screen_.CursorRow(), screen_.CursorCol() - 1};
    // A character that wrapped from the last cell of row 25 scrolled the
    // page: the earlier characters moved up a row.
    if (!cells.empty() && cells.back() == std::pair{kRows, kCols} && at == std::pair{kRows, 1}) {
      for (auto& c : cells) --c.first;
    }
    cells.push_back(at);
  }
}

}  // namespace console
