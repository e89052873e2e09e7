// The title program: shows the title screen for about twelve seconds or
// until a key, then has ARMOMAIN started in its place. If ARMOMAIN cannot
// be started, the message for a missing program is the only report.

#include <optional>

#include "catalogue/console/keyboard.h"
#include "platform/clock.h"
#include "platform/program_main.h"
#include "title/title_help.h"
#include "title/title_screen.h"

namespace {

platform::ProgramEnd ShowTitle(platform::TerminalBackend& terminal) {
  console::Console con(terminal);
  title::DrawTitleScreen(con.screen);
  title::TitleWait(con.keys, platform::SystemClock());
  return {0, {}, "ARMOMAIN"};
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = platform::CheckNoArguments(argc, argv, title::TitleHelp())) {
    return *answered;
  }
  return platform::RunProgram("title", ShowTitle);
}
