#include "platform/terminal_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "platform/mapped_copy.h"

namespace platform {
namespace {

constexpr int kTerminateSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kStopSignals[] = {SIGTSTP, SIGCONT};

// Everything the handlers touch is set up before they are installed.
char g_reset[256];
std::size_t g_reset_length = 0;
termios g_saved_modes;
volatile std::sig_atomic_t g_terminate = 0;  // the first request's signal, 0 none
volatile std::sig_atomic_t g_resumed = 0;
struct sigaction g_previous[3][8];
struct sigaction g_on_stop;

void PutTerminalBack() {
  // Write errors are ignored: after a hang-up the terminal may be gone.
  ssize_t ignored = write(STDOUT_FILENO, g_reset, g_reset_length);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void OnCrash(int sig) {
  if (sig == SIGBUS) ResumeFaultedCopy();  // a mapped file shortened under a copy
  PutTerminalBack();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnTerminate(int sig) {
  if (g_terminate == 0) {
    g_terminate = sig;
  } else if (sig != SIGHUP) {
    PutTerminalBack();
    _exit(128 + sig);
  }
}

// Ctrl-Z: the shell gets its terminal back while the process is stopped.
void OnStop(int) {
  const int saved_errno = errno;
  PutTerminalBack();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Here the process has been continued.
  sigaction(SIGTSTP, &g_on_stop, nullptr);
  g_resumed = 1;
  errno = saved_errno;
}

// Also a stop that came without SIGTSTP (SIGSTOP) ends in a redraw.
void OnContinue(int) { g_resumed = 1; }

void Install(const int* signals, std::size_t n, void (*handler)(int), struct sigaction* previous) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < n; ++i) sigaction(signals[i], &sa, &previous[i]);
}

void Restore(const int* signals, std::size_t n, const struct sigaction* previous) {
  for (std::size_t i = 0; i < n; ++i) sigaction(signals[i], &previous[i], nullptr);
}

}  // namespace

void InstallTerminalSignals(std::string_view reset, const termios& saved) {
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  g_saved_modes = saved;
  g_terminate = 0;
  Install(kTerminateSignals, std::size(kTerminateSignals), OnTerminate, g_previous[0]);
  Install(kCrashSignals, std::size(kCrashSignals), OnCrash, g_previous[1]);
  g_resumed = 0;
  std::memset(&g_on_stop, 0, sizeof g_on_stop);
  g_on_stop.sa_handler = OnStop;
  sigemptyset(&g_on_stop.sa_mask);
  sigaddset(&g_on_stop.sa_mask, SIGCONT);
  sigaction(SIGTSTP, &g_on_stop, &g_previous[2][0]);
  struct sigaction on_continue = g_on_stop;
  on_continue.sa_handler = OnContinue;
  sigaction(SIGCONT, &on_continue, &g_previous[2][1]);
}

void RemoveTerminalSignals() {
  Restore(kTerminateSignals, std::size(kTerminateSignals), g_previous[0]);
  Restore(kCrashSignals, std::size(kCrashSignals), g_previous[1]);
  Restore(kStopSignals, std::size(kStopSignals), g_previous[2]);
}

bool TerminateRequested() { return g_terminate != 0; }

void RequestTerminate(int sig) {
  if (g_terminate == 0) g_terminate = sig;
}

int TerminateStatus() { return 128 + (g_terminate != 0 ? static_cast<int>(g_terminate) : SIGINT); }

bool TakeResumed() {
  if (g_resumed == 0) return false;
  g_resumed = 0;
  return true;
}

}  // namespace platform
