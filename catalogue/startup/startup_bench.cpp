// Start-up to the drawn main menu: the banner, a whole start-up pass (page
// set-up, settings, control file, opening the files) and the menu, on the
// headless terminal over real files in a temporary folder.

#include <benchmark/benchmark.h>

#include "catalogue/startup/main_menu.h"
#include "catalogue/startup/startup_pass.h"
#include "platform/fake_terminal.h"
#include "platform/test_folder.h"

namespace catalogue {
namespace {

void BM_StartupToMainMenu(benchmark::State& state) {
  platform::TestFolder dir;
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  for (auto _ : state) {
    platform::FakeTerminal term;
    term.SetIdlePollLimit(0);  // the menu's first wait for a key ends the run
    console::Console con(term);
    Catalogue cat(con, names);
    ShowBanner(cat);
    try {
      StartupPass(cat, StartupFrom::kBeginning);
      ShowMainMenu(cat);
    } catch (const platform::ScriptExhausted&) {
    }
    benchmark::DoNotOptimize(cat.screen.ReadCell(5, 30));
  }
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace catalogue

BENCHMARK_MAIN();
