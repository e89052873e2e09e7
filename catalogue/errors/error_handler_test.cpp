/*
 * Calls the error handler directly while the program stands at its main menu, then checks the
 * screen rows, the recovery point it returns and the keys left over. A table of cases gives each
 * failure number its own run on a new TestProgram. Separate tests follow what outlasts one call:
 * the printer's reason on row 9, the settings record on disk and the count of name corrections.
 * Keys are queued before each call, because the handler reads them while it runs.
 */
#include "catalogue/errors/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/files/settings_file.h"
#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

// Every failure discards two keys before it asks anything: two keys typed
// ahead go there, the others answer the prompts.
void TypeAfterTwoDiscarded(TestProgram& p, const std::vector<std::string>& keys) {
  p.term.Type({"Enter", "Esc"});
  // An empty list adds no answer, which suits a failure that returns without asking anything.
  for (const std::string& k : keys) p.keys.Type({k});
}

struct HandlerCase {
  int number;
  bool single_page;              // before the failure
  std::vector<std::string> keys;  // after the two discarded ones
  // Screen row, counted from 1, with the text expected there. An empty text expects a blank row,
  // and rows that are not listed are not checked.
  std::vector<std::pair<int, std::string>> rows;
  Next next;
};

const std::string kReport = "AN ERROR HAS BEEN DETECTED";
const std::string kStartOver = "Push any key to start over...";

std::vector<HandlerCase> Cases() {
  const Next start_over = Next::Startup(StartupFrom::kBeginning);
  // The expected text has two blanks before the number: one ends the report's own "ERROR CODE: ",
  // the other comes from console::PlainNumber. Number 27 therefore shows as "ERROR CODE:  27".
  auto general = [](int n) {
    return std::vector<std::pair<int, std::string>>{
        {1, kReport}, {2, ""}, {3, "ERROR CODE:  " + std::to_string(n)}};
  };
  // Takes both lists by value, so the shared `missing` rows stay as they are for the three cases
  // that append them.
  auto with = [](std::vector<std::pair<int, std::string>> rows,
                 std::vector<std::pair<int, std::string>> more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  };
  const std::pair<int, std::string> wait16{16, kStartOver};
  const std::vector<std::pair<int, std::string>> missing = {
      {8, "THE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST."},
      {9, ""},
      {10, "Push any key to change filename..."}};
  const std::vector<std::pair<int, std::string>> not_ready = {
      {1, "DATA DISK NOT READY."}, {2, ""}, {3, ""},
      {4, "Push F1 to enter a new drive and filename."}, {5, ""}, {6, "Push ESC to exit."}};
  // A number is listed more than once where its outcome depends on the key or on the single-page
  // flag. Number 5 has three cases: flag off, flag on with "x", and flag on with Esc.
  return {
      // Display pages missing: single-page mode, no message.
      {5, false, {}, {{5, "                            <1> Make New Entries"}},
       Next::Startup(StartupFrom::kAfterPageSetup)},
      // The second time: the general report and the start-over wait.
      {5, true, {"x"}, with(general(5), {wait16}), start_over},
      {5, true, {"Esc"}, with(general(5), {wait16}), Next::EndAtOnce()},
      {25, false, {"Esc"},
       {{1, "PROBLEM ENCOUNTERED.  Error code 25."}, {2, ""},
        {3, "BE SURE YOUR PRINTER IS TURNED ON."},
        {4, "THIS ERROR COULD ALSO BE CAUSED BY NOT HAVING A FILES=20 (or greater) LINE"},
        {5, "IN YOUR CONFIG.SYS FILE."}, {6, ""}, {7, kStartOver}, {9, ""}},
       start_over},

      {27, false, {"x"},
       with(general(27), {{8, "PRINTER OUT OF PAPER.  LOAD MORE PAPER and"}, wait16}),
       start_over},
      // Over the menu: rows 1 to 6 blanked, the rest stays.
      {61, false, {"Esc"},
       {{1, " Your disk is full.  If you are using floppies, you should start using"},
        {2, "another floppy.  If you are using a hard disk, you will need to"},
        {3, "delete some other files"}, {4, ""}, {5, kStartOver}, {6, ""},
        {7, "                            <2> Edit An Existing Entry"}},
       start_over},
      {64, false, {"x"}, with(general(64), missing), Next::Screen(Step::kChangeCatalogueName)},
      {75, false, {"Enter"}, with(general(75), missing),
       Next::Screen(Step::kChangeCatalogueName)},
      {76, false, {"Esc"}, with(general(76), missing), Next::EndAtOnce()},
      {70, false, {"x"},
       with(general(70),
            {{8, "THE DISK IS WRITE PROTECTED.  Please remove write protection."}, wait16}),
       start_over},
      {70, false, {"F10"}, with(general(70), {wait16}), Next::EndAtOnce()},
      {72, false, {"x"},
       with(general(72), {{8, "DISK MEDIA ERROR.  You may have a bad disk."}, wait16}),
       start_over},
      // Only F1 and Esc answer the disk-not-ready screen.
      {71, false, {"x", "Enter", "F3", "F1"}, not_ready, Next::Screen(Step::kChangeCatalogueName)},
      {71, false, {"Esc"}, not_ready, Next::Screen(Step::kExitToDos)},
      {57, false, {"x"}, with(general(57), {wait16}), start_over},
  };
}

TEST(ErrorHandler, EveryNumberHasItsMessagesAndRecoveryPoint) {
  for (const HandlerCase& c : Cases()) {
    SCOPED_TRACE("error " + std::to_string(c.number) + " answered with " +
                 (c.keys.empty() ? std::string("nothing") : c.keys.back()));
    TestProgram p;
    p.StartToMenu();
    // Leaves the menu on the screen, which the cases for 5 and 61 rely on: they expect menu items
    // 1 and 2 to be still standing after the handler returns.
    p.RunWith({});  // the menu waits
    // Set only now, after start-up and just before the failure, because this flag tells a first
    // number 5 from a second one.
    p.cat.display.single_page = c.single_page;
    TypeAfterTwoDiscarded(p, c.keys);
    Next next = ErrorHandler(p.cat, c.number);
    EXPECT_EQ(next, c.next);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(p.Row(row), text) << "row " << row;
    // No answer may be left unread. For 71 this means that "x", "Enter" and "F3" were read and
    // passed over before F1 was accepted.
    EXPECT_EQ(p.keys.Pending(), 0u);
    // Holds for all three cases of number 5: the first failure turns single-page mode on, and a
    // repeated one must not turn it off.
    if (c.number == 5) {
      EXPECT_TRUE(p.cat.display.single_page);
    }
  }
}

// A printer fault's reason goes below the prompt, which stays where it was;
// a long one is cut to the row.
TEST(ErrorHandler, PrinterFaultShowsTheSystemsReasonOnRow9) {
  TestProgram p;
  p.StartToMenu();
  p.RunWith({});
  TypeAfterTwoDiscarded(p, {"x"});
  EXPECT_EQ(ErrorHandler(p.cat, 25, "lp was not found"), Next::Startup(StartupFrom::kBeginning));
  EXPECT_EQ(p.Row(1), "PROBLEM ENCOUNTERED.  Error code 25.");
  EXPECT_EQ(p.Row(7), kStartOver);
  EXPECT_EQ(p.Row(8), "");
  EXPECT_EQ(p.Row(9), "REASON: lp was not found");

  // The second call runs on the same screen, so it also shows that a new report replaces the
  // reason left by the first.
  TypeAfterTwoDiscarded(p, {"x"});
  EXPECT_EQ(ErrorHandler(p.cat, 25, "a folder of /" + std::string(100, 'd') + " is missing"),
            Next::Startup(StartupFrom::kBeginning));
  // The row holds 79 characters: 8 for "REASON: ", 13 for "a folder of /" and 58 of the 100
  // letters. The other 42 and " is missing" are dropped.
  EXPECT_EQ(p.Row(9), "REASON: a folder of /" + std::string(58, 'd'));
  // The cut text must not run on into the next row.
  EXPECT_EQ(p.Row(10), "");
}

std::vector<std::uint8_t> SettingsRecord1(const TestProgram& p) {
  std::vector<std::uint8_t> b = p.FileBytes("GUNCAT.KSV");
  // Keeps just the first record, whose length is 22 bytes; whatever follows it in the file is left
  // out of the comparison.
  b.resize(22);
  return b;
}

TEST(ErrorHandler, FileNotFoundRestoresGunsKeepingTheRestOfTheSettings) {
  TestProgram p;
  p.StartToMenu();
  p.cat.files.OpenSettings();
  // Stores a name other than the default, so that finding GUNS.DAT afterwards proves the handler
  // wrote it.
  WriteDataFileName(p.cat.files, "ARMS.DAT");
  std::vector<std::uint8_t> before = SettingsRecord1(p);
  // Turned on so that the check after the call can show that correcting the name leaves the
  // display mode alone.
  p.cat.display.single_page = true;

  TypeAfterTwoDiscarded(p, {"x"});
  EXPECT_EQ(ErrorHandler(p.cat, 53), Next::Startup(StartupFrom::kPageSetup));
  EXPECT_EQ(p.Row(3), "ERROR CODE:  53");
  EXPECT_EQ(p.Row(4), "");
  EXPECT_EQ(p.Row(5), "Correcting invalid data filename.  Push any key...");
  EXPECT_TRUE(p.cat.display.single_page);
  EXPECT_EQ(p.cat.files.names.catalogue, "GUNS");

  std::vector<std::uint8_t> after = SettingsRecord1(p);
  // The name fills bytes 4 to 17, a field of 14: the 8 characters of "GUNS.DAT" and 6 blanks.
  EXPECT_EQ(std::string(after.begin() + 4, after.begin() + 18), "GUNS.DAT      ");
  for (std::size_t i = 0; i < 22; ++i) {
    // Bytes 0 to 3 and 18 to 21 lie outside the name and must come through the rewrite unchanged.
    if (i < 4 || i >= 18) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

TEST(ErrorHandler, TwelveCorrectionsThenTheStartOverWait) {
  TestProgram p;
  p.StartToMenu();
  for (int i = 1; i <= 12; ++i) {
    TypeAfterTwoDiscarded(p, {"x"});
    // ASSERT stops at the first correction that goes wrong, since the later ones build on its
    // count.
    ASSERT_EQ(ErrorHandler(p.cat, 53), Next::Startup(StartupFrom::kPageSetup)) << "correction " << i;
  }
  // The thirteenth failure in a row. Esc tells the two paths apart: the start-over wait ends the
  // program on it, while a correction would return the page set-up.
  TypeAfterTwoDiscarded(p, {"Esc"});
  EXPECT_EQ(ErrorHandler(p.cat, 53), Next::EndAtOnce());
  EXPECT_EQ(p.Row(16), kStartOver);
  // A blank row 5 shows that no correction was announced this time.
  EXPECT_EQ(p.Row(5), "");
  // The main menu gives the next failure its twelve corrections again.
  EXPECT_EQ(p.RunWith({}), std::nullopt);
  EXPECT_EQ(p.cat.session.correction_count, 0);
}

}  // namespace
}  // namespace catalogue
