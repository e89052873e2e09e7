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

platform::ProgramEnd ShowTitle(platform::TerminalBackend& terminal, bool read_only) {
  console::Console con(terminal);
  title::DrawTitleScreen(con.screen);
  title::TitleWait(con.keys, platform::SystemClock());
  platform::ProgramEnd end{0, {}, "ARMOMAIN", {}};
  if (read_only) end.next_arguments.push_back(std::string(title::kReadOnlyFlag));
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  bool read_only = false;
  if (std::optional<int> answered =
          platform::CheckOnlyFlag(argc, argv, title::TitleHelp(), title::kReadOnlyFlag, &read_only)) {
    return *answered;
  }
  return platform::RunProgram("title", [&](platform::TerminalBackend& terminal) {
    return ShowTitle(terminal, read_only);
  });
}
