#pragma once
// Signals while the program owns the terminal. SIGINT, SIGTERM and SIGHUP
// (the terminal window closed) only raise a request that the next key poll
// or read reports, so the program can close its files and give the
// terminal back in order. A second SIGINT or SIGTERM, for a program that
// does not come to its next key read, ends it at once with the terminal
// put back; further hang-ups are ignored, since a shell passes on the one
// its terminal got. The fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGQUIT) take the crash path: the terminal is put back with
// async-signal-safe calls only (the reset bytes are written, the saved tty
// modes set) and the signal then ends the process as it would have.
// SIGTSTP (Ctrl-Z) puts the terminal back the same way and stops the
// process; once it continues (SIGCONT), the terminal's owner takes the
// terminal again and redraws the whole screen at its next key read.

#include <string_view>

#include <termios.h>

namespace platform {

// Installs the handlers. `reset` are the bytes that put the terminal back
// (attributes off, cursor on, keypad off, alternate screen left); `saved`
// are the tty modes from before the program took the terminal.
void InstallTerminalSignals(std::string_view reset, const termios& saved);

// Restores the handlers that were there before.
void RemoveTerminalSignals();

// True once SIGINT, SIGTERM or SIGHUP has arrived, or RequestTerminate
// was called.
bool TerminateRequested();

// Raises the request as the signal `sig` would, from ordinary code: the
// terminal layer does so with SIGHUP when it finds its input hung up
// without the signal (a shell that did not pass the hang-up on). A request
// already raised keeps its signal.
void RequestTerminate(int sig);

// The status to end with after the request: 128 + the number of the first
// of those signals, as a shell reports a process that a signal ended
// (SIGINT 130, SIGTERM 143, SIGHUP 129); 130 when none arrived.
int TerminateStatus();

// True once after the process has continued from a stop: the terminal
// then has to be taken again and redrawn.
bool TakeResumed();

}  // namespace platform
