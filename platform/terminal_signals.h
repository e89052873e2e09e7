#pragma once
// Signals while the program owns the terminal. SIGINT and SIGTERM only
// raise a request that the next key poll or read reports, so the program
// can close its files and give the terminal back in order. A second such
// signal, SIGHUP and the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGQUIT) take the crash path: the terminal is put back with
// async-signal-safe calls only (the reset bytes are written, the saved tty
// modes set) and the signal then ends the process as it would have.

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

}  // namespace platform
