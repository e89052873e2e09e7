#pragma once
// How the catalogue's screens hand control to each other. A screen is a
// function `Next Run(Catalogue&)` that names the screen to run next; the
// trampoline runs them one after another until a screen names the end.
// Where a step deep inside a screen hands control elsewhere, it throws
// Transfer with the next screen, which the trampoline catches.

#include <cstdint>
#include <exception>
#include <variant>

#include "catalogue/state/search_command.h"

namespace catalogue {

enum class Step : std::uint8_t {
  kEnd,                  // the program ends; the trampoline stops
  kStartupPass,          // entry: a StartupFrom
  kMainMenu,             // ShowMainMenu from its first step
  kMakeNewEntries,       // main-menu item 1
  kNewEntryCycle,        // the next new entry, after each save of one
  kEditEntry,            // main-menu item 2
  kSearch,               // the search screen; entry: a SearchFrom
  kStartUtilities,       // main-menu item 4
  kChangeCatalogueName,  // main-menu item 5
  kSelectLevel,          // main-menu item 6
  kExitToDos,            // Esc or F10 on the main menu
  kHandOver,             // the program ends and UTILITY starts in its place
  kEndAtOnce,            // the program ends without the closing screen
  kShowMatch,            // the current match of a search in the form; entry:
                         // a MatchFrom
  kSearchCommand,        // a command of the search screens that ended the
                         // entry screen; entry: the SearchCommand
};

// Where the start-up pass begins; each point does its own work and then
// that of the points after it.
enum class StartupFrom : std::uint8_t {
  kBeginning,       // single-page mode off, a pending key dropped
  kPageSetup,       // the form pages cleared (not in single-page mode)
  kAfterPageSetup,  // " - LOADING NEW SETTINGS - " after the first pass
  kSettings,        // the settings and the control file read again
};

// The two ways into the search screen (main-menu item 3 is the first).
enum class SearchFrom : std::uint8_t {
  kFresh,  // set up afresh
  kReset,  // the totals set to zero first
};

// The two ways the form comes to show the current match of a search.
enum class MatchFrom : std::uint8_t {
  kFound,      // the search just found it
  kAfterSave,  // the shown entry was saved and is shown again
};

struct Next {
  Step step = Step::kEnd;
  // The entry point within the screen, for the screens that have several.
  std::variant<std::monostate, StartupFrom, SearchFrom, MatchFrom, SearchCommand> entry;

  static constexpr Next End() { return {}; }
  static constexpr Next HandOver() { return {Step::kHandOver, {}}; }
  static constexpr Next EndAtOnce() { return {Step::kEndAtOnce, {}}; }
  static constexpr Next Screen(Step s) { return {s, {}}; }
  static constexpr Next Startup(StartupFrom from) { return {Step::kStartupPass, from}; }
  static constexpr Next Search(SearchFrom from) { return {Step::kSearch, from}; }
  static constexpr Next Match(MatchFrom from) { return {Step::kShowMatch, from}; }
  static constexpr Next Command(SearchCommand command) { return {Step::kSearchCommand, command}; }

  constexpr bool IsEnd() const {
    return step == Step::kEnd || step == Step::kHandOver || step == Step::kEndAtOnce;
  }
  friend constexpr bool operator==(const Next&, const Next&) = default;
};

// Thrown by a step that hands control to another screen from deep inside
// the running one.
struct Transfer : std::exception {
  explicit Transfer(Next n) : next(n) {}
  const char* what() const noexcept override { return "transfer"; }
  Next next;
};

}  // namespace catalogue
