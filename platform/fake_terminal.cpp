/*
 * Plays a terminal from memory: Type and TypeText turn script items into queued key events, and
 * Poll and Read take them out in order through Next. Present copies a frame into the kept screen
 * and stamps it with the test's clock, which FlushDue compares with the flush interval. Running
 * out of script ends in ScriptExhausted, at once from Read and after a run of empty polls from
 * Poll.
 */
#include "platform/fake_terminal.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/curses_keys.h"

namespace platform {
namespace {

constexpr long kFlushIntervalMs = 16;

struct NamedKey {
  std::string_view name;
  KeyEvent event;
};

const NamedKey kNamedKeys[] = {
    {"F1", {KeyEvent::kFunction, 1}},   {"F2", {KeyEvent::kFunction, 2}},
    {"F3", {KeyEvent::kFunction, 3}},   {"F4", {KeyEvent::kFunction, 4}},
    {"F5", {KeyEvent::kFunction, 5}},   {"F6", {KeyEvent::kFunction, 6}},
    {"F7", {KeyEvent::kFunction, 7}},   {"F8", {KeyEvent::kFunction, 8}},
    {"F9", {KeyEvent::kFunction, 9}},   {"F10", {KeyEvent::kFunction, 10}},
    {"Up", {KeyEvent::kExtended, 72}},  {"Down", {KeyEvent::kExtended, 80}},
    {"Left", {KeyEvent::kExtended, 75}}, {"Right", {KeyEvent::kExtended, 77}},
    {"PgUp", {KeyEvent::kExtended, 73}}, {"PgDn", {KeyEvent::kExtended, 81}},
    {"Ins", {KeyEvent::kExtended, 82}}, {"Del", {KeyEvent::kExtended, 83}},
    {"Enter", {KeyEvent::kChar, 13}},   {"Esc", {KeyEvent::kChar, 27}},
    {"Tab", {KeyEvent::kChar, 9}},      {"Backspace", {KeyEvent::kChar, 8}},
    {"Terminate", {KeyEvent::kTerminate, 0}},
};

}  // namespace

void FakeTerminal::Type(std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) {
    // Names match exactly, case included, so "enter" is typed as five characters.
    auto named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                              [&](const NamedKey& k) { return k.name == item; });
    if (named != std::end(kNamedKeys)) {
      PushEvent(named->event);
    } else {
      TypeText(item);
    }
  }
}

void FakeTerminal::TypeText(std::string_view utf8) {
  for (char32_t cp : Utf8ToCodePoints(utf8)) {
    // Control characters in the text are keys of their own, as the
    // terminal reads them.
    if (cp < 32 || cp == 127) {
      script_.push_back({{KeyEvent::kChar, static_cast<std::uint8_t>(cp == 127 ? 8 : cp)}, false});
      continue;
    }
    DecodedKey d = DecodeTypedChar(cp);
    if (d.event.kind != KeyEvent::kNone || d.bell) script_.push_back({d.event, d.bell});
  }
}

// last_present_ms_ starts at -1000, so a flush is due with the clock at 0; after a Present at 0
// the next is due at 16.
bool FakeTerminal::FlushDue() { return now_ms_ - last_present_ms_ >= kFlushIntervalMs; }

void FakeTerminal::Present(const Frame& frame) {
  ++presents_;
  last_present_ms_ = now_ms_;
  for (int r = 0; r < kScreenRows; ++r) {
    // Bit r stands for row r; rows with a clear bit keep what was shown before.
    if ((frame.dirty_rows >> r & 1u) == 0) continue;
    std::copy_n(frame.cells + r * kScreenCols, kScreenCols, shown_.begin() + r * kScreenCols);
  }
  cursor_row_ = frame.cursor_row;
  cursor_col_ = frame.cursor_col;
  cursor_visible_ = frame.cursor_visible;
  border_ = frame.border;
}

KeyEvent FakeTerminal::Next() {
  while (!script_.empty()) {
    Scripted s = script_.front();
    script_.pop_front();
    // A dropped character rings only when its turn comes, and the loop goes on to the next key.
    if (s.bell) {
      Bell();
      continue;
    }
    idle_polls_ = 0;
    return s.event;
  }
  return {};
}

KeyEvent FakeTerminal::Poll(bool may_wait) {
  if (may_wait) ++waiting_polls_;
  KeyEvent e = Next();
  // With a limit of 2 the third empty poll in a row throws; a key taken in between resets the
  // count.
  if (e.kind == KeyEvent::kNone && ++idle_polls_ > idle_poll_limit_) throw ScriptExhausted();
  return e;
}

KeyEvent FakeTerminal::Read() {
  KeyEvent e = Next();
  if (e.kind == KeyEvent::kNone) throw ScriptExhausted();
  return e;
}

void FakeTerminal::Stop(std::string_view leave_behind) {
  // The first call wins; a later one leaves left_behind_ as it was.
  if (stopped_) return;
  stopped_ = true;
  left_behind_ = leave_behind;
}

}  // namespace platform
