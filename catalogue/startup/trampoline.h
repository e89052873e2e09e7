#pragma once
// The catalogue program's main loop: runs screen after screen, each naming
// the next, until one names the end or the hand-over to UTILITY. A Transfer
// thrown from inside a screen names the next screen directly; a DosError
// goes to the error handler, whose answer names the recovery screen.
// TerminateRequested (Ctrl-C, SIGTERM, SIGHUP) passes through to the
// caller, which ends the program in order.

#include <exception>
#include <string>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"
#include "platform/dos_errors.h"

namespace catalogue {

// Runs from `start` and returns the Next that ended the run (End,
// EndAtOnce or HandOver), with every file closed.
Next RunScreens(Catalogue& cat, Next start);

// Runs one screen.
Next Dispatch(Catalogue& cat, Next next);

// The name of a screen, for traces and messages.
const char* ScreenName(Step step);

// A failure while the error handler was at work: the program's files are
// closed and the program ends with a one-line message naming its number.
struct UnhandledError : std::exception {
  explicit UnhandledError(int n) : number(n), message(platform::DescribeErrorNumber(n)) {}
  const char* what() const noexcept override { return message.c_str(); }
  int number;
  std::string message;  // the number's description, the program's last word
};

}  // namespace catalogue
