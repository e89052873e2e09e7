/*
 * Runs the paper-recovering printer over a capturing device that can be told to fail. The
 * fixture's form routine draws nothing: it counts its calls and notes the page flag, so the tests
 * can compare the device's text, the screen and the redraws.
 */
#include "catalogue/errors/paper_recovery.h"

#include <gtest/gtest.h>

#include "catalogue/startup/test_program.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

struct PaperFixture : ::testing::Test, TestProgram {
  PaperFixture() {
    StartToMenu();
    cat.display.page_drawn[1] = true;
  }

  platform::CapturingPrinter device;
  int form_shown = 0;
  // Starts as true, so the later check for false fails if the form routine is not called.
  bool drawn_flag_when_shown = true;
  PaperRecoveringPrinter printer{device, cat, [this](Catalogue& c) {
                                   ++form_shown;
                                   drawn_flag_when_shown = c.display.page_drawn[1];
                                 }};
};

TEST_F(PaperFixture, PromptThenTheInterruptedLineIsPrintedOnce) {
  printer.Send("LINE 1\r\n");
  device.FailNextSends(platform::kErrOutOfPaper, 2);
  // Keys typed ahead go to the prompt's discards, not to its wait.
  term.Type({"a", "b"});
  // One key for the wait of each prompt.
  keys.Type({"x", "y"});
  printer.Send("LINE 2\r\n");
  printer.Send("LINE 3\r\n");
  EXPECT_EQ(device.current(), "LINE 1\r\nLINE 2\r\nLINE 3\r\n");
  EXPECT_EQ(form_shown, 2);
  EXPECT_FALSE(drawn_flag_when_shown);
  EXPECT_EQ(keys.Pending(), 0u);
  EXPECT_EQ(Row(1), "AN ERROR HAS BEEN DETECTED");
  EXPECT_EQ(Row(3), "ERROR CODE:  27");
  EXPECT_EQ(Row(8), "PRINTER OUT OF PAPER.  LOAD MORE PAPER and");
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(Row(10), "push any key to continue...");
}

TEST_F(PaperFixture, OtherPrinterFailuresGoToTheErrorHandler) {
  device.FailNextSends(platform::kErrDeviceFault);
  try {
    printer.Send("LINE 1\r\n");
    FAIL() << "no failure";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDeviceFault);
  }
  EXPECT_EQ(form_shown, 0);
  // A failed Send leaves nothing on the device.
  EXPECT_EQ(device.current(), "");
}

}  // namespace
}  // namespace catalogue
