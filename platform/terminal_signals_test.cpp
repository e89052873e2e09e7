#include "platform/terminal_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace platform {
namespace {

// The modes of the terminal the test runs in, if any, so that putting
// them back changes nothing.
termios CurrentModes() {
  termios t{};
  tcgetattr(STDIN_FILENO, &t);
  return t;
}

// Each request to end stays a request, with the usual status of its signal;
// a hang-up after it (a shell passing on its terminal's) changes nothing.
TEST(TerminalSignals, RequestsCarryTheirSignalsStatus) {
  const struct {
    int signal;
    int status;
  } kCases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.signal);
    InstallTerminalSignals("", CurrentModes());
    EXPECT_FALSE(TerminateRequested());
    std::raise(c.signal);
    EXPECT_TRUE(TerminateRequested());
    std::raise(SIGHUP);
    EXPECT_EQ(TerminateStatus(), c.status);
    RemoveTerminalSignals();
  }
}

// A program that does not come to its next key read ends at a second
// Ctrl-C or SIGTERM.
TEST(TerminalSignalsDeathTest, SecondInterruptEndsAtOnce) {
  EXPECT_EXIT(
      {
        InstallTerminalSignals("", CurrentModes());
        std::raise(SIGINT);
        std::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(143), "");
}

}  // namespace
}  // namespace platform
