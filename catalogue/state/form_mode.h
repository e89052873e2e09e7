#pragma once
// What the entry form is being used for. The screens that own a mode set it
// when they enter the form; the form uses it for the title, the entry
// number and the key-hint line, and the key loops for their dispatch.
//
// Keep the numbers: the modes from 6 up are the search-result family, and
// code tests that with IsSearchResultMode. An unscoped enum over int, so
// that the mode held in the display state (an int, which the main menu
// resets to 0, NewEntry) compares and assigns without casts.

#include <string_view>

namespace catalogue {

enum FormMode : int {
  NewEntry = 0,        // making new entries
  EditEntry = 1,       // editing an entry chosen by number
  SearchSetup = 4,     // the search form while it is drawn
  CriteriaTyping = 5,  // search criteria being typed into the form
  SearchMatch = 6,     // a match of a search shown in the form
  IndexListing = 7,    // an entry of the alphabetical listing
  DeletedSearch = 8,   // a match of the search for deleted entries
  IndexCriteria = 9,   // criteria collected for an indexed search (form not shown)
};

// Modes 6 and above show the results of searches and listings.
constexpr bool IsSearchResultMode(int mode) { return mode >= SearchMatch; }

// The title the owner of a mode sets for the form's row 1; empty for
// IndexCriteria, which never shows the form.
constexpr std::string_view FormTitle(int mode) {
  switch (mode) {
    case NewEntry: return " INFORMATION ENTRY SCREEN ";
    case EditEntry: return " EDIT / CHANGE SCREEN ";
    case IndexCriteria: return "";
    default: return " PRINT / SEARCH SCREEN ";
  }
}

}  // namespace catalogue
