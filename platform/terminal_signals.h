#pragma once
// Signals while the program owns the terminal. SIGINT and SIGTERM only
// raise a request that the next key poll or read reports, so the program
// can close its files and give the terminal back in order. A second such
// signal, SIGHUP and the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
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

// True once SIGINT or SIGTERM has arrived.
bool TerminateRequested();

// True once after the process has continued from a stop: the terminal
// then has to be taken again and redrawn.
bool TakeResumed();

}  // namespace platform
