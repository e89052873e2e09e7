// The title program: shows the title screen for about twelve seconds or
// until a key, then has ARMOMAIN started in its place. If ARMOMAIN cannot
// be started, the message for a missing program is the only report.

#include "catalogue/console/keyboard.h"
#include "platform/clock.h"
#include "platform/program_main.h"
#include "title/title_screen.h"

namespace {

platform::ProgramEnd ShowTitle(platform::TerminalBackend& terminal) {
  console::Console con(terminal);
  title::DrawTitleScreen(con.screen);
  title::TitleWait(con.keys, platform::SystemClock());
  return {0, {}, "ARMOMAIN"};
}

}  // namespace

int main() { return platform::RunProgram("title", ShowTitle); }
