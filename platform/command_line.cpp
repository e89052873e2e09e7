/*
 * Settles the command line before a program's real work starts. The checks return an optional exit
 * status: a value means the answer or complaint has already been written and the program should
 * end with it, while nullopt means carry on. CheckOnlyFlag falls back on CheckNoArguments, which
 * tries AnswerHelpOrVersion first, and refusals end in BadUsage.
 */
#include "platform/command_line.h"

#include <cstdio>
#include <string>

#include "platform/utf8_lines.h"

namespace platform {

const char kTerminalEnvironmentHelp[] =
    "  TERM                 the terminal type; it must be able to place the cursor\n"
    "  NO_COLOR             set and not empty: no colours (reverse and bold only)\n"
    "  ESCDELAY             milliseconds to wait after Esc for the rest of a key\n"
    "                       sequence (25 by default)\n";

const char kFilesEnvironmentHelp[] =
    "  ARMOTHEK_DRIVE_A ... ARMOTHEK_DRIVE_Z\n"
    "                       the folder that stands for a DOS drive (B:ARMS lives in\n"
    "                       $ARMOTHEK_DRIVE_B); a drive without one has no disk in it\n"
    "  ARMOTHEK_PRINTER     where printed reports go: unset, the lp spooler; a device\n"
    "                       or file name, appended to; |command, piped to command\n"
    "  ARMOTHEK_PRINTER_CHARSET\n"
    "                       utf-8 or cp437: the print jobs' character set (unset:\n"
    "                       UTF-8 for lp, code page 437 for the other printers)\n";

std::string_view SuiteVersion() { return ARMOTHEK_VERSION; }

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  const bool asks = arg == "--help" || arg == "-h" || arg == "--version";
  // Only argv[1] is examined: "PROG --help x" ends here with status 2, while "PROG x --help" falls
  // through to nullopt.
  if (asks && argc > 2) return BadUsage(help, std::string(arg) + " takes no other arguments");
  if (argc != 2) return std::nullopt;
  if (arg == "--help" || arg == "-h") {
    std::fputs(help.usage.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(help.text.c_str(), stdout);
    return 0;
  }
  if (arg == "--version") {
    std::printf("%s %s\n", help.name.c_str(), ARMOTHEK_VERSION);
    return 0;
  }
  return std::nullopt;
}

int BadUsage(const ProgramHelp& help, std::string_view why) {
  // The reason can quote an argument just as it was typed, so it passes through PrintableUtf8
  // before it is written out.
  const std::string said = PrintableUtf8(why);
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", help.name.c_str(), said.c_str(),
               help.name.c_str());
  return kExitBadUsage;
}

// *given is written on every path, so it tells the two meanings of nullopt apart: no arguments, or
// the flag alone.
std::optional<int> CheckOnlyFlag(int argc, const char* const* argv, const ProgramHelp& help,
                                 std::string_view flag, bool* given) {
  *given = argc == 2 && argv[1] == flag;
  if (*given) return std::nullopt;
  return CheckNoArguments(argc, argv, help);
}

std::optional<int> CheckNoArguments(int argc, const char* const* argv, const ProgramHelp& help) {
  if (argc <= 1) return std::nullopt;
  // A value here may also be the 2 for "--help x"; returning it at once avoids a second complaint.
  if (std::optional<int> answered = AnswerHelpOrVersion(argc, argv, help)) return answered;
  return BadUsage(help, std::string("unknown argument: ") + argv[1]);
}

}  // namespace platform
