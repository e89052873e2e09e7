#pragma once
// The search screen (" PRINT / SEARCH SCREEN "): the entry form in which
// the criteria are typed, with the footer of the search keys and the
// destination of results. Its commands end the entry screen's key loop;
// the search screen acts on them.

#include "catalogue/entries/entry_screen.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Sets the screen up afresh (form page 1 with empty cells, OutputMode
// Monitor, "[ INDEX ON ]" or "[ INDEX OFF ]" from IndexSetting) and runs the
// key loop in CriteriaTyping.
Next EnterSearchScreen(Catalogue& cat);
// The totals set to zero, then EnterSearchScreen.
Next ResetSearchScreen(Catalogue& cat);

// F2: the next OutputMode (6 wraps to 1), its label at row 25, column 21.
void ToggleOutputMode(Catalogue& cat);
// F1: four lines of key help from row 20, in the reverse style.
void ShowSearchKeyHelp(Catalogue& cat);

// Where control goes when the entry screen ended inside a search screen:
// the next screen it named, or the search command it named.
Next AfterSearchForm(const EntryScreenEnd& end);

// Carries out a search command (Step::kSearchCommand).
Next RunSearchCommand(Catalogue& cat, SearchCommand command);

}  // namespace catalogue
