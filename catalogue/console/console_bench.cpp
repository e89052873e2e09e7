// A record scan's inner loop: write a counter to the active page and poll
// the keyboard once per pass. On the fake terminal it measures the console
// model; on the real one (run it in a terminal, e.g. inside tmux) it also
// covers the refresh budget and the poll pacing.
//
// On the real terminal also: a loop that reads a record between polls and
// writes nothing (an index walk past candidates that do not match) must run
// at the speed of its reads, while a loop that only polls must wait in its
// polls (about 10 ms each) instead of spinning a core.

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// Runs body(keyboard) as the benchmark loop on the real terminal.
template <typename Body>
void OnCurses(benchmark::State& state, Body body) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    state.SkipWithError("needs a terminal");
    for (auto _ : state) {
    }
    return;
  }
  auto term = platform::CursesTerminal::Start();
  {
    console::Console con(*term);
    for (auto _ : state) body(con.keys);
  }
  term->Stop("");
}

void BM_ReadRecordAndPollCurses(benchmark::State& state) {
  int fd = ::open("/dev/zero", O_RDONLY);
  char record[196];
  OnCurses(state, [&](console::Keyboard& keys) {
    benchmark::DoNotOptimize(::pread(fd, record, sizeof record, 0));
    benchmark::DoNotOptimize(keys.PollKey());
  });
  ::close(fd);
}
BENCHMARK(BM_ReadRecordAndPollCurses)->MinTime(1.0);

void BM_IdlePollCurses(benchmark::State& state) {
  OnCurses(state, [](console::Keyboard& keys) { benchmark::DoNotOptimize(keys.PollKey()); });
}
BENCHMARK(BM_IdlePollCurses)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
