// A record scan's inner loop: write a counter to the active page and poll
// the keyboard once per pass. On the fake terminal it measures the console
// model; on the real one (run it in a terminal, e.g. inside tmux) it also
// covers the refresh budget and the poll pacing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "catalogue/console/keyboard.h"
#include "platform/curses_terminal.h"
#include "platform/fake_terminal.h"

namespace {

void ScanLoop(benchmark::State& state, platform::TerminalBackend& backend) {
  console::Console con(backend);
  con.screen.MoveCursor(12, 30, false);
  long n = 0;
  char text[16];
  for (auto _ : state) {
    int len = std::snprintf(text, sizeof text, "%8ld", ++n);
    con.screen.MoveCursor(12, 30);
    con.screen.WriteText(std::string_view(text, static_cast<std::size_t>(len)));
    benchmark::DoNotOptimize(con.keys.PollKey());
  }
}

void BM_WriteAndPollFake(benchmark::State& state) {
  platform::FakeTerminal term;
  term.SetIdlePollLimit(1L << 60);
  ScanLoop(state, term);
}
BENCHMARK(BM_WriteAndPollFake);

void BM_WriteAndPollCurses(benchmark::State& state) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    state.SkipWithError("needs a terminal");
    for (auto _ : state) {
    }
    return;
  }
  auto term = platform::CursesTerminal::Start();
  ScanLoop(state, *term);
  term->Stop("");
}
BENCHMARK(BM_WriteAndPollCurses)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
