/*
 * Checks how raw ncurses input turns into key events, without starting a terminal. Each table row
 * hands its first input to DecodeKey and queues the rest in a scripted source, then compares the
 * event, the bell flag and the number of inputs left over. That last count shows whether a
 * sequence was swallowed just to its final byte and whether a key that was read too far was put
 * back. A second test covers the option that lets function-code characters through.
 */
#include "platform/curses_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#define NCURSES_NOMACROS
#include <ncurses.h>

namespace platform {
namespace {

// Serves what ncurses would read, in order.
class ScriptedSource final : public RawKeySource {
 public:
  explicit ScriptedSource(std::vector<RawKey> keys) : keys_(keys.begin(), keys.end()) {}
  std::optional<RawKey> NextNow() override {
    // An empty queue means nothing has followed yet, which is what makes the decoder take an Esc
    // as a lone one.
    if (keys_.empty()) return std::nullopt;
    RawKey k = keys_.front();
    keys_.pop_front();
    return k;
  }
  // Goes to the front, so the next read returns it first: in the Esc Esc row the second Esc is
  // taken, put back here and counted as 1 left.
  void Unget(RawKey key) override { keys_.push_front(key); }
  std::size_t Left() const { return keys_.size(); }

 private:
  std::deque<RawKey> keys_;
};

RawKey Code(int keycode) { return {true, static_cast<std::uint32_t>(keycode)}; }
RawKey Ch(char32_t c) { return {false, static_cast<std::uint32_t>(c)}; }

// A key dropped with a bell gives this same event, so only the bell column tells typed Ж from F11.
constexpr KeyEvent kDropped{};
KeyEvent Char(int c) { return {KeyEvent::kChar, static_cast<std::uint8_t>(c)}; }
KeyEvent Fn(int n) { return {KeyEvent::kFunction, static_cast<std::uint8_t>(n)}; }
KeyEvent Ext(int scan) { return {KeyEvent::kExtended, static_cast<std::uint8_t>(scan)}; }

TEST(CursesKeys, DecodesByTable) {
  struct Case {
    const char* what;
    std::vector<RawKey> input;
    KeyEvent expected;
    std::size_t left;  // inputs not consumed
    bool bell;
  } cases[] = {
      {"F1", {Code(KEY_F(1))}, Fn(1), 0, false},
      {"F10", {Code(KEY_F(10))}, Fn(10), 0, false},
      {"F11 has no use", {Code(KEY_F(11))}, kDropped, 0, false},
      {"Up", {Code(KEY_UP)}, Ext(72), 0, false},
      {"Down", {Code(KEY_DOWN)}, Ext(80), 0, false},
      {"Left", {Code(KEY_LEFT)}, Ext(75), 0, false},
      {"Right", {Code(KEY_RIGHT)}, Ext(77), 0, false},
      {"PgUp", {Code(KEY_PPAGE)}, Ext(73), 0, false},
      {"PgDn", {Code(KEY_NPAGE)}, Ext(81), 0, false},
      {"Ins", {Code(KEY_IC)}, Ext(82), 0, false},
      {"Del", {Code(KEY_DC)}, Ext(83), 0, false},
      {"Home is dropped", {Code(KEY_HOME)}, kDropped, 0, false},
      {"Shift-Tab is dropped", {Code(KEY_BTAB)}, kDropped, 0, false},
      {"modified key above KEY_MAX", {Code(KEY_MAX + 40)}, kDropped, 0, false},
      {"keypad Enter", {Code(KEY_ENTER)}, Char(13), 0, false},
      {"Enter", {Ch(13)}, Char(13), 0, false},
      {"Ctrl-J", {Ch(10)}, Char(13), 0, false},
      {"Backspace key", {Code(KEY_BACKSPACE)}, Char(8), 0, false},
      {"DEL byte", {Ch(127)}, Char(8), 0, false},
      {"Ctrl-H", {Ch(8)}, Char(8), 0, false},
      {"Tab", {Ch(9)}, Char(9), 0, false},
      {"Ctrl-S", {Ch(19)}, Char(19), 0, false},
      {"typed é", {Ch(U'é')}, Char(130), 0, false},
      {"typed Ж", {Ch(U'Ж')}, kDropped, 0, true},
      {"typed ½ equals F3", {Ch(U'½')}, kDropped, 0, true},
      {"typed §", {Ch(U'§')}, {KeyEvent::kLineChar, 21}, 0, false},
      {"lone Esc", {Ch(27)}, Char(27), 0, false},
      {"Esc 1 is F1", {Ch(27), Ch('1')}, Fn(1), 0, false},
      {"Esc 0 is F10", {Ch(27), Ch('0')}, Fn(10), 0, false},
      {"Esc Enter is F10", {Ch(27), Ch(13)}, Fn(10), 0, false},
      {"Alt+x is dropped", {Ch(27), Ch('x')}, kDropped, 0, false},
      {"unknown CSI is dropped whole", {Ch(27), Ch('['), Ch('2'), Ch('4'), Ch('~'), Ch('a')}, kDropped, 1, false},
      {"unknown SS3 is dropped whole", {Ch(27), Ch('O'), Ch('M'), Ch('a')}, kDropped, 1, false},
      {"Esc then a key code", {Ch(27), Code(KEY_UP)}, Char(27), 1, false},
      {"Esc Esc", {Ch(27), Ch(27)}, Char(27), 1, false},
  };
  for (const Case& c : cases) {
    // The row's first input is passed separately below, so a row must hold at least one; a row of
    // exactly one leaves this source empty.
    ScriptedSource more({c.input.begin() + 1, c.input.end()});
    DecodedKey d = DecodeKey(c.input.front(), more);
    EXPECT_EQ(d.event, c.expected) << c.what;
    EXPECT_EQ(d.bell, c.bell) << c.what;
    EXPECT_EQ(more.Left(), c.left) << c.what;
  }
}

TEST(CursesKeys, TypedFunctionCodesPassWhenAllowed) {
  ScriptedSource none({});
  // With the option off, this character would give no event and a bell, as the ½ row does.
  EXPECT_EQ(DecodeKey(Ch(U'¡'), none, KeyOptions{true}).event, Char(173));
}

}  // namespace
}  // namespace platform
