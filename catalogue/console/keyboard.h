#pragma once
// The keyboard as the screens read it. The function keys are defined the
// way the catalogue program defines them at start-up: F1-F9 deliver the
// characters 169-177 and F10 delivers Esc followed by Enter (two keys, the
// Enter stays pending). Other keys deliver what the keyboard gives, the
// cursor keys as extended keys with their scan codes. Nothing is echoed
// except by ReadLine.
//
// Every call that reads a key shows the screen's latest picture first when
// it is going to wait. When the user or the system asks the program to end
// (Ctrl-C, SIGTERM, SIGHUP), the call throws TerminateRequested; the
// program's trampoline catches it, closes its files and stops the terminal.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "catalogue/console/key.h"
#include "catalogue/console/screen.h"
#include "platform/terminal_backend.h"

namespace console {

struct TerminateRequested : platform::Interrupted {};

class Keyboard {
 public:
  // Both must outlive the keyboard.
  Keyboard(Screen& screen, platform::TerminalBackend& backend);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Returns at once: KeyNone, a character or an extended key. Cheap enough
  // to call once per record in a scan that also writes a counter.
  Key PollKey();

  // PollKey until a key comes: the wait of the screens that poll for their
  // key rather than read it.
  Key PollUntilKey();

  // Waits for one key and returns it. A function key satisfies the wait
  // with its first character; the Enter of F10 stays pending.
  Key WaitAnyKey();

  // One PollKey whose result is dropped. A request to end is kept for the
  // next key call instead of thrown: a save drops keys between its writes
  // and must not stop half-way.
  void DiscardKey();

  // Line input with echo at the active page's cursor in the current
  // colours, ended by Enter; returns the typed CP437 text without the Enter
  // (empty when Enter alone is pressed). Backspace removes the last
  // character from the text and the screen. Esc, typed alone or after
  // other characters, or F10, ends the input at once and returns the single
  // character Esc ("\x1b"); the text typed so far is dropped (its echo
  // stays on the page) and the Enter that F10 brings is consumed with it.
  // Extended keys and control characters are ignored; a character beyond
  // max_length beeps and is dropped. Characters beyond `echoed` are kept
  // but not echoed, with a beep each, so that a prompt near the end of a
  // row never writes into the next one. No prompt or question mark is
  // written.
  std::string ReadLine(std::size_t max_length = 255, std::size_t echoed = 255);

  // Called before every key read but DiscardKey's: the programs end their
  // write section there (platform/sectioned_file_system.h), so that none
  // stays open while they wait for the user.
  std::function<void()> before_read;

 private:
  // PollKey without before_read.
  Key Poll();
  // The next event, from the pending Enter of F10 or from the backend;
  // a terminate event throws.
  platform::KeyEvent NextEvent(bool blocking);
  // Applies the function-key definitions: F10 hands out Esc and leaves
  // Enter pending. A § or ¶ outside line input is dropped with a bell.
  Key Translate(const platform::KeyEvent& e);

  Screen& screen_;
  platform::TerminalBackend& backend_;
  bool enter_pending_ = false;  // the Enter that F10 leaves behind
  bool last_poll_empty_ = false;
  bool terminate_pending_ = false;  // seen by DiscardKey, thrown by the next call
};

// A screen and keyboard over one backend, as the programs hold them.
struct Console {
  explicit Console(platform::TerminalBackend& backend) : screen(backend), keys(screen, backend) {}
  Screen screen;
  Keyboard keys;
};

}  // namespace console
