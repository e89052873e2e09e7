#include "catalogue/search/range_listing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/files/numeric_value.h"
#include "catalogue/search/alphabetical_listing.h"
#include "catalogue/search/output_mode.h"
#include "catalogue/search/report_file_name.h"
#include "catalogue/search/report_output.h"
#include "catalogue/search/report_writer.h"

namespace catalogue {
namespace {

// A number typed after a prompt: the first key decides. Keys above "9"
// (letters, function keys) are ignored; Esc, there or in the rest of the
// line, goes to the start-up pass from the beginning. Any other key is shown as
// its characters (an extended key as 0 and its scan code, Enter as a line
// end) and the rest of the number read as a line; both together give the
// number, so a first key that cannot begin one makes it 0.
double ReadRangeNumber(Catalogue& cat) {
  console::Key key;
  do key = cat.keys.PollUntilKey();
  while (key.IsChar() && key.code > '9');
  if (key == console::KeyEsc) throw Transfer(Next::Startup(StartupFrom::kBeginning));
  std::string first;
  if (key.IsExtended()) first.push_back('\0');
  first.push_back(static_cast<char>(key.code));
  cat.screen.WriteText(first);
  const std::string rest = cat.keys.ReadLine();
  if (rest == "\x1b") throw Transfer(Next::Startup(StartupFrom::kBeginning));
  return NumericValue(first + rest);
}

// "THERE ARE ONLY n ENTRIES." at row 23, column 48, " ENTRIES." at the next
// print zone of 14 columns. From 100,000 entries no zone is left on the
// row: "ENTRIES." follows the number's own space, and the message starts
// far enough left to end on its row (a count of ten million or more is
// written as 1E+07 and the like).
void ShowOnlyEntries(Catalogue& cat) {
  constexpr int kColumn = 48;
  constexpr int kZone = 14;
  console::Screen& s = cat.screen;
  const std::string only = "THERE ARE ONLY " + console::PlainNumber(cat.state.entry_total);
  const int after = kColumn + static_cast<int>(only.size());
  const int zone = ((after - 1) / kZone + 1) * kZone + 1;
  if (zone <= console::kCols) {
    WriteAt(s, 23, kColumn, only);
    WriteAt(s, 23, zone, " ENTRIES.");
    return;
  }
  const std::string message = only + "ENTRIES.";
  WriteAt(s, 23, std::min(kColumn, console::kCols + 1 - static_cast<int>(message.size())), message);
}

void PrepareListingScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  BlankAt(s, 25, 1, 71);
  BlankAt(s, 20, 48, 31);
  BlankAt(s, 22, 48, 31);
  s.UseReverseStyle();
  WriteAt(s, 25, 69, " F10 - EXIT ");
  s.UseNormalStyle();
  BlankAt(s, 16, 48, 31);
  BlankAt(s, 17, 48, 31);
}

// Lists one entry; Esc ends the listing at the search screen, F9 pauses.
std::optional<Next> ListEntry(Catalogue& cat, float n) {
  const int mode = cat.search.output_mode;
  // The load's poll is there for Esc; an F9 it took is the listing's.
  console::Key key = LoadEntry(cat, n, RecordReads::kAhead);
  if (mode != Monitor) WriteEntryReport(cat, mode, cat.entries.loaded);
  WriteAt(cat.screen, 1, 60, console::NumberMask("LISTING:#########,", n));
  if (key != console::KeyF9) key = cat.keys.PollKey();
  if (key == console::KeyEsc) {
    FinishReport(cat);
    return Next::Search(SearchFrom::kFresh);
  }
  if (key == console::KeyF9) {
    cat.keys.WaitAnyKey();
    cat.files.DropReadAhead();  // the files may have been written meanwhile
  }
  return std::nullopt;
}

}  // namespace

Next RangeListing(Catalogue& cat, bool alphabetical) {
  console::Screen& s = cat.screen;
  const float total = cat.state.entry_total;
  double first = 0;
  double last = 0;
  cat.reports.line_counter = 0;
  for (;;) {
    BlankAt(s, 20, 48, 30);
    BlankAt(s, 21, 48, 30);
    if (alphabetical) break;
    WriteAt(s, 20, 48, "Entry # to start with: ");
    first = ReadRangeNumber(cat);
    if (first >= 1 && first <= total) break;
    ShowOnlyEntries(cat);
  }
  while (!alphabetical) {
    BlankAt(s, 22, 48, 30);
    WriteAt(s, 22, 48, "Entry # to end with: ");
    last = ReadRangeNumber(cat);
    if (last <= total && last >= first) break;
    ShowOnlyEntries(cat);
  }
  PrepareListingScreen(cat);
  if (IsDiskGroup(cat.search.output_mode)) AskReportFileName(cat);
  if (alphabetical) return AlphabeticalListing(cat);

  cat.display.page_drawn = {};
  s.UseNormalStyle();
  // The listing reads its entries ahead; whatever way it ends, what is read
  // after it comes fresh from the files.
  const ReadAheadScope scope{cat.files};
  for (float n = static_cast<float>(first); n <= static_cast<float>(last); n += 1) {
    if (std::optional<Next> next = ListEntry(cat, n)) return *next;
  }
  BlankAt(s, 14, 48, 30);
  BlankAt(s, 15, 48, 30);
  WriteAt(s, 16, 48, "END OF LISTING");
  WriteAt(s, 17, 48, "Push any key to continue... ");
  FinishReport(cat);
  cat.search.total_cost = 0;
  cat.search.total_value = 0;
  cat.keys.WaitAnyKey();
  return Next::Search(SearchFrom::kReset);
}

}  // namespace catalogue
