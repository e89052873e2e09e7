// The session's own promise to the tests: a screen is read whole, never
// halfway through a drawing that the machine interrupted.

#include <gtest/gtest.h>

#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

TEST(TmuxSessionScreen, IsReadOnlyOnceTheProgramIsStill) {
  platform::TestFolder dir;
  // Two lines with work between them, as a busy machine leaves a program
  // between two of the writes one screen takes.
  TmuxSession s("/bin/bash", dir.path(), {},
                {"-c", "printf 'first\\n'; for ((i = 0; i < 20000; i++)); do :; done; printf second; read"});
  ASSERT_TRUE(s.WaitFor("first"));
  EXPECT_EQ(s.Row(2), "second");
}

}  // namespace
}  // namespace e2e
