#pragma once
// The arguments every program of the suite answers alike: `--help` (or
// `-h`) prints how the program is used, `--version` its name and the
// suite's version, both on standard output with exit status 0; an argument
// a program does not take prints what is wrong with it and where to read
// more on standard error (two lines), with exit status 2. Each main asks
// here first, before it touches a file or the terminal.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kExitBadUsage = 2;

struct ProgramHelp {
  std::string name;   // the program's name as typed: "ARMOMAIN"
  std::string usage;  // the synopsis, "usage: ..." lines ending in a newline
  std::string text;   // the rest of --help: what it does, environment, files, exit status
};

// The environment variables the platform layer reads, as lines for --help:
// those of the terminal, and those of the files and the printer.
extern const char kTerminalEnvironmentHelp[];
extern const char kFilesEnvironmentHelp[];

// The suite's version, as the build names it ("1.0.0").
std::string_view SuiteVersion();

// Answers a lone `--help`, `-h` or `--version` and returns 0; one followed
// by more arguments is bad usage (2). Returns nullopt for anything else,
// which is the program's to read.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help);

// Writes "NAME: why" and "Try 'NAME --help' for more information." to
// standard error; returns kExitBadUsage.
int BadUsage(const ProgramHelp& help, std::string_view why);

// For a program that takes no arguments: nullopt when there are none;
// otherwise answers help or version or reports bad usage and returns the
// exit status.
std::optional<int> CheckNoArguments(int argc, const char* const* argv, const ProgramHelp& help);

// The same for a program that takes one flag and nothing else: nullopt
// when there are no arguments or the flag alone (then *given is set).
std::optional<int> CheckOnlyFlag(int argc, const char* const* argv, const ProgramHelp& help,
                                 std::string_view flag, bool* given);

}  // namespace platform
