/*
 * Puts up the form for typing search criteria, runs its key loop and carries out the command that
 * ends it. EnterSearchScreen rebuilds the shared state in cat (output mode, index use, search
 * source, form cells) before the first key is taken. Help and the output toggle are handled inside
 * the loop, while any other ending travels out as a Next. A command carried that way comes back
 * through RunSearchCommand, which starts or continues a search or listing, or falls back to a
 * reset screen.
 */
#include "catalogue/search/search_screen.h"

#include <array>
#include <string_view>
#include <variant>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/read_only.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/search/output_mode.h"
#include "catalogue/search/range_listing.h"
#include "catalogue/search/report_output.h"
#include "catalogue/search/search_run.h"

namespace catalogue {
namespace {

// In the order of the output modes, which count from 1: mode 4 takes element 3, DISK.
constexpr std::array<std::string_view, 6> kOutputLabels = {
    "MONITOR", "CONTINUOUS", "SINGLE", "DISK", "LINE - CP", "LINE - DSK"};

// Both ends are included, and the walk relies on the enum values running in form order.
void EmptyCells(Catalogue& cat, EntryField from, EntryField to) {
  for (int f = static_cast<int>(from); f <= static_cast<int>(to); ++f) {
    const FieldSlot& slot = SlotOf(static_cast<EntryField>(f));
    for (int col = slot.first; col <= slot.last; ++col) cat.form.grid.Empty(slot.grid_row, col);
  }
}

// The key loop in CriteriaTyping; help and the output toggle go back to it.
Next TypeCriteria(Catalogue& cat) {
  for (;;) {
    const EntryScreenEnd end = EntryKeyLoop(cat);
    if (CommandOf(end) == SearchCommand::kShowSearchKeyHelp) {
      ShowSearchKeyHelp(cat);
    } else if (CommandOf(end) == SearchCommand::kToggleOutputMode) {
      ToggleOutputMode(cat);
    } else {
      return AfterSearchForm(end);
    }
  }
}

}  // namespace

Next EnterSearchScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  // A printed report that was left here (F9, or a search without criteria)
  // prints now as a job of its own, not together with the next one.
  EndPrintJob(cat);
  cat.display.form_page = 1;
  cat.display.page_drawn = {};
  if (!cat.display.single_page) s.SetPages(1, 1);
  // Undoes an F8 search, which clears index_use but leaves index_setting alone.
  cat.state.index_use = cat.state.index_setting;
  cat.keys.DiscardKey();
  cat.form.title = std::string(FormTitle(SearchSetup));
  s.UseNormalStyle();
  s.ClearPage();
  // A destination chosen with F2 therefore lasts only until the screen is next set up.
  cat.search.output_mode = Monitor;
  cat.search.source = SearchSource::kNone;
  cat.search.key_from_load = console::KeyNone;
  cat.form.row = 4;
  cat.form.col = 17;
  EmptyCells(cat, EntryField::PurchDate, EntryField::Misc);
  cat.display.form_mode = SearchSetup;
  DrawFormPage(cat, 1);
  EmptyCells(cat, EntryField::Classification, EntryField::Address);
  WriteAt(s, 14, 48, "ENTER THE INFORMATION");
  WriteAt(s, 15, 48, "TO SEARCH FOR               ");
  // The form is drawn under SearchSetup; only the typing that follows runs under CriteriaTyping.
  cat.display.form_mode = CriteriaTyping;
  BlankAt(s, 1, 68, 11);
  WriteAt(s, 22, 1, cat.state.index_use ? "[ INDEX ON ]" : "[ INDEX OFF ]");
  return TypeCriteria(cat);
}

Next ResetSearchScreen(Catalogue& cat) {
  // EnterSearchScreen leaves the totals alone, and F7 keeps whatever it finds, so old sums would
  // run into its report without this.
  cat.search.total_cost = 0;
  cat.search.total_value = 0;
  return EnterSearchScreen(cat);
}

void ToggleOutputMode(Catalogue& cat) {
  cat.keys.DiscardKey();
  SearchState& search = cat.search;
  // Mode 3 becomes 4, and 6 goes back to 1. Testing with >= also sends a larger value to Monitor,
  // which keeps the label index below from passing 5.
  search.output_mode = search.output_mode >= LineDisk ? Monitor : search.output_mode + 1;
  cat.screen.UseReverseStyle();
  // The mask is ten places wide, the length of CONTINUOUS, so a shorter label such as DISK blanks
  // out the rest of the one before.
  WriteAt(cat.screen, 25, 21,
          console::TextMask("\\        \\",
                            kOutputLabels[static_cast<std::size_t>(search.output_mode - 1)]));
  cat.screen.UseNormalStyle();
}

void ShowSearchKeyHelp(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.UseReverseStyle();
  // The four lines cover rows 20 to 23, including the index mark at row 22.
  s.MoveCursor(20, 1);
  s.WriteLine(" F2 - TOGGLE OUTPUT                    :  F3 - LIST ALL ENTRIES SEQUENTIALLY ");
  s.WriteLine(" F4 - LIST ALL ENTRIES ALPHABETICALLY  :  F6 - START NORMAL SEARCH           ");
  s.WriteLine(" F7 - FIND DELETED ENTRIES             :  F8 - START NON-INDEXED SEARCH      ");
  s.WriteText(" F9 - CLEAR SCREEN                     :  F10 - RETURN TO THE MAIN MENU      ");
  s.UseNormalStyle();
}

Next AfterSearchForm(const EntryScreenEnd& end) {
  if (const Next* next = std::get_if<Next>(&end)) return *next;
  return Next::Command(std::get<SearchCommand>(end));
}

namespace {

// The commands that start reading the catalogue from the beginning.
bool StartsAfresh(SearchCommand command) {
  // Stepping on from a shown match is left out, since it resumes at the position held in
  // cat.search.
  switch (command) {
    case SearchCommand::kRangeListing:
    case SearchCommand::kAlphabeticalListing:
    case SearchCommand::kStartSearchIndexesOff:
    case SearchCommand::kStartSearch:
    case SearchCommand::kFindDeletedEntries: return true;
    default: return false;
  }
}

}  // namespace

Next RunSearchCommand(Catalogue& cat, SearchCommand command) {
  // A read-only run sees the writer's saves from each new search on.
  if (StartsAfresh(command)) ReadAfresh(cat);
  switch (command) {
    case SearchCommand::kRangeListing: return RangeListing(cat, false);
    case SearchCommand::kAlphabeticalListing: return RangeListing(cat, true);
    case SearchCommand::kStartSearchIndexesOff:
      // Holds for this search; StartSearch then takes the scan even when a criterion has an index.
      cat.state.index_use = false;
      return StartSearch(cat);
    case SearchCommand::kStartSearch: return StartSearch(cat);
    case SearchCommand::kFindDeletedEntries: return FindDeletedEntries(cat);
    case SearchCommand::kSearchAgain: return SearchAgain(cat, 1);
    case SearchCommand::kSearchAgainBackward: return SearchAgain(cat, -1);
    case SearchCommand::kEndOfListing: return EndOfListing(cat);
    case SearchCommand::kShowCurrentMatch: return ShowMatch(cat, MatchFrom::kAfterSave);
    // TypeCriteria deals with help and the toggle itself; one arriving here resets the screen like
    // the other two.
    case SearchCommand::kShowSearchKeyHelp:
    case SearchCommand::kToggleOutputMode:
    case SearchCommand::kResetSearchScreen:
    case SearchCommand::kNone: break;
  }
  return ResetSearchScreen(cat);
}

}  // namespace catalogue
