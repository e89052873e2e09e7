#include "title/title_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogue/console/page_test_support.h"
#include "catalogue/console/screen_text.h"
#include "platform/fake_terminal.h"

namespace title {
namespace {

// A clock whose seconds come from a function of how often it was read.
class ScriptedClock final : public platform::Clock {
 public:
  explicit ScriptedClock(std::function<int(int read)> seconds) : seconds_(std::move(seconds)) {}
  int Seconds() override { return seconds_(++reads_); }
  int reads() const { return reads_; }

 private:
  std::function<int(int)> seconds_;
  int reads_ = 0;
};

struct TitleFixture : ::testing::Test {
  TitleFixture() { term.SetIdlePollLimit(100'000); }
  platform::FakeTerminal term;
  console::Console con{term};
};

TEST_F(TitleFixture, ScreenIsDrawnExactly) {
  DrawTitleScreen(con.screen);
  const std::string bar = "    ████████████████████████████████████████████████████████████████████████\n";
  const std::string side = "    █                                                                      █\n";
  const std::string expected =
      "\n\n" + bar + side + side +
      "    █               A R M O T H E K                                        █\n"
      "    █                     PC / MS-DOS   Version 1.00                       █\n" +
      side + side + side + side + side + side + side + side + bar + "\n\n\n\n\n\n\n\n\n";
  EXPECT_TRUE(console::SamePage(console::VisiblePageText(con.screen), expected));
  EXPECT_EQ(con.screen.VisiblePage(), 0);
  const platform::Cell& c = console::VisibleCell(con.screen, 3, 5);
  EXPECT_EQ(c.fg, 7);
  EXPECT_EQ(c.bg, 0);
}

TEST_F(TitleFixture, WaitEndsAfterTwelveChangesOfTheSeconds) {
  // The seconds change on every fifth read, wrapping past 59.
  ScriptedClock clock([](int read) { return (55 + read / 5) % 60; });
  TitleWait(con.keys, clock);
  // The first read is remembered; the twelfth change comes at read 60.
  EXPECT_EQ(clock.reads(), 60);
}

TEST_F(TitleFixture, AnyKeyEndsTheWaitAndIsConsumed) {
  for (const char* key : {"x", "F1", "Enter", "Up"}) {
    ScriptedClock clock([](int) { return 30; });  // standing still
    term.Type({key});
    TitleWait(con.keys, clock);
    EXPECT_EQ(term.PendingKeys(), 0u) << key;
    EXPECT_EQ(clock.reads(), 1) << key;  // ended on the first poll
  }
}

TEST_F(TitleFixture, StillClockWaitsForAKey) {
  // The key comes only after many polls; until then the still clock never
  // ends the wait.
  ScriptedClock clock([this](int read) {
    if (read == 5000) term.Type({"Esc"});
    return 7;
  });
  TitleWait(con.keys, clock);
  EXPECT_EQ(clock.reads(), 5000);
}

}  // namespace
}  // namespace title
