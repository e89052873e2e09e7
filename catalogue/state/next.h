#pragma once
// How the catalogue's screens hand control to each other. A screen is a
// function `Next Run(Catalogue&)` that names the screen to run next; the
// trampoline runs them one after another until a screen names the end.
// Where a step deep inside a screen hands control elsewhere, it throws
// Transfer with the next screen, which the trampoline catches.

#include <cstdint>
#include <exception>

namespace catalogue {

enum class Step : std::uint8_t {
  kEnd,                  // the program ends; the trampoline stops
  kStartupPass,          // entry = the pass's step to begin at: 1, 2, 3 or 5
  kMainMenu,             // ShowMainMenu from its first step
  kMakeNewEntries,       // main-menu item 1
  kNewEntryCycle,        // the next new entry, after each save of one
  kEditEntry,            // main-menu item 2
  kSearch,               // the search screen; entry = a SearchScreenEntry
  kStartUtilities,       // main-menu item 4
  kChangeCatalogueName,  // main-menu item 5
  kSelectLevel,          // main-menu item 6
  kExitToDos,            // Esc or F10 on the main menu
  kHandOver,             // the program ends and UTILITY starts in its place
  kEndAtOnce,            // the program ends without the closing screen
  kShowMatch,            // the current match of a search in the form; entry =
                         // the step of HandleMatch to begin at (1 or 5), or 0
                         // after a save of the shown entry
  kSearchCommand,        // a command of the search screens that ended the
                         // entry screen; entry = its SearchCommand
};

// The two ways into the search screen (main-menu item 3 is the first).
enum SearchScreenEntry : int {
  kEnterSearchScreen = 0,  // set up afresh
  kResetSearchScreen = 1,  // the totals set to zero first
};

struct Next {
  Step step = Step::kEnd;
  int entry = 0;  // the entry point within the screen, where it has several

  static constexpr Next End() { return {}; }
  static constexpr Next HandOver() { return {Step::kHandOver, 0}; }
  static constexpr Next EndAtOnce() { return {Step::kEndAtOnce, 0}; }
  static constexpr Next StartupPass(int from_step) { return {Step::kStartupPass, from_step}; }
  static constexpr Next Screen(Step s) { return {s, 0}; }
  constexpr bool IsEnd() const {
    return step == Step::kEnd || step == Step::kHandOver || step == Step::kEndAtOnce;
  }
  friend constexpr bool operator==(Next, Next) = default;
};

// Thrown by a step that hands control to another screen from deep inside
// the running one.
struct Transfer : std::exception {
  explicit Transfer(Next n) : next(n) {}
  const char* what() const noexcept override { return "transfer"; }
  Next next;
};

}  // namespace catalogue
