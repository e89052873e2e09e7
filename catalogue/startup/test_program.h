#pragma once
// The whole catalogue program for headless tests: the test catalogue with
// keys that arrive when the program waits, the start-up to the main menu
// and runs of the screens through the trampoline.
//
//   TestProgram p;
//   p.StartToMenu();
//   EXPECT_EQ(p.RunWith({"5", "ARMS", "Enter"}), std::nullopt);  // still waiting
//
// Keys given to RunWith (or keys.Type) arrive only when the program waits
// for one, as a user answers what the screen shows; keys typed straight
// into `term` are typed ahead and go to whatever reads next, the discards
// included.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string_view>

#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"
#include "catalogue/testing/catalogue_fixture.h"

namespace catalogue {

struct TestProgram : CatalogueFixture {
  explicit TestProgram(FixtureOptions options = {})
      : CatalogueFixture(WaitingForKeys(options)), keys(waiting) {}

  // The banner and the first start-up pass, up to the drawn menu's wait.
  void StartToMenu() {
    ShowBanner(cat);
    ASSERT_EQ(StartupPass(cat, StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
  }

  // Types the keys, then runs the screens from `from` until the program
  // ends or waits for a key the script does not have. Returns the Next that
  // ended the run, or nothing when it was still waiting.
  std::optional<Next> RunWith(std::initializer_list<std::string_view> typed,
                              Next from = Next::Screen(Step::kMainMenu)) {
    keys.Type(typed);
    try {
      return RunScreens(cat, from);
    } catch (const platform::ScriptExhausted&) {
      return std::nullopt;
    }
  }

  KeysWhenWaiting& keys;

 private:
  static FixtureOptions WaitingForKeys(FixtureOptions options) {
    options.keys = FixtureKeys::kWhenWaiting;
    return options;
  }
};

}  // namespace catalogue
