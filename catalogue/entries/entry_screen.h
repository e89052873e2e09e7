#pragma once
// The entry screen: the key loop that runs on the three form pages in
// every FormMode. It takes the keys that are commands in the mode (Esc,
// PgUp, PgDn, its function keys) and hands the rest to the field editor.
//
// The entry operations (saving, copying, browsing, deleting, leaving) are
// carried out here. The commands of the search screens are not: the loop
// ends with the command named, and the search screen that entered the
// form acts on it.

#include <variant>

#include "catalogue/console/key.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"
#include "catalogue/state/search_command.h"

namespace catalogue {

// How the entry screen ended: with the screen to run next, or with a
// search command for the search screen that runs the form.
using EntryScreenEnd = std::variant<Next, SearchCommand>;

// The search command the entry screen ended with; kNone when it named a
// screen.
SearchCommand CommandOf(const EntryScreenEnd& end);

// Page 1 made visible (display pages in use), in the normal style, with
// " ENTRY: #########," written with the current number. The cursor stays
// where it was when it is on page 1, else it goes to page 1's first field.
void ShowPage1(Catalogue& cat);

// The entry screen's start: page 1 made visible (display pages in use),
// " ENTRY: #########," written with the current number, then the key loop
// of page 1.
EntryScreenEnd EntryScreenStart(Catalogue& cat);

// The key loop of the current form page, entered directly by the search
// form once it is set up.
EntryScreenEnd EntryKeyLoop(Catalogue& cat);

// Esc or F10 on any page: the cells of the level's pages emptied, the Enter
// of F10 dropped; in NewEntry the entry count written (CurrentEntryNo - 1).
// The start-up pass from its settings step follows.
Next LeaveEntryScreen(Catalogue& cat);

// Where a screen of the entry modes goes on after the entry screen. Those
// modes only name a search command with F1 on page 1 of a new entry; it
// leads to the search screen, reset.
Next AfterEntryScreen(const EntryScreenEnd& end);

}  // namespace catalogue
