#pragma once
// The commands of the search screens that the entry screen's key loop
// recognises but does not carry out: the loop ends with the command named
// and the search screen that entered the form acts on it.

#include <cstdint>

namespace catalogue {

// The search screens' commands among the function keys of the form, and
// the return to the current match after a save in the search-result modes.
enum class SearchCommand : std::uint8_t {
  kNone,
  kResetSearchScreen,      // F1 on page 1 of a new entry; F9 on page 1 of the search modes
  kShowSearchKeyHelp,      // F1 while criteria are typed
  kToggleOutputMode,       // F2 while criteria are typed
  kRangeListing,           // F3 while criteria are typed
  kAlphabeticalListing,    // F4 while criteria are typed
  kStartSearch,            // F6 while criteria are typed
  kFindDeletedEntries,     // F7 while criteria are typed
  kStartSearchIndexesOff,  // F8 while criteria are typed
  kSearchAgain,            // F1 on a match
  kSearchAgainBackward,    // F2 on page 1 of a SearchMatch
  kEndOfListing,           // F9 on pages 2 and 3 of a match
  kShowCurrentMatch,       // after a save in the search-result modes
};

}  // namespace catalogue
