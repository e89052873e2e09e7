/*
 * Runs the program as a loop over screens, so that each screen returns before the next starts and
 * the call stack doesn't grow with the session. A Next carries a step and sometimes an entry
 * point; the step is looked up in one table, whose adapter unpacks the entry point and calls the
 * screen. The Next that comes back, by return, by Transfer or from the error handler, drives the
 * following turn. The state the screens share travels in the Catalogue.
 */
#include "catalogue/startup/trampoline.h"

#include <cerrno>
#include <variant>

#include "catalogue/entries/edit_entries.h"
#include "catalogue/entries/new_entries.h"
#include "catalogue/errors/error_handler.h"
#include "catalogue/search/search_run.h"
#include "catalogue/search/search_screen.h"
#include "catalogue/startup/catalogue_name.h"
#include "catalogue/startup/close_everything.h"
#include "catalogue/startup/main_menu.h"
#include "catalogue/startup/select_level.h"
#include "catalogue/startup/startup_pass.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// std::get throws std::bad_variant_access when the entry holds another type, and RunScreens
// doesn't catch that. A kStartupPass step must therefore come from Next::Startup, not from
// Next::Screen, which leaves the entry empty; the same goes for the search, match and command
// steps below.
Next RunStartupPass(Catalogue& cat, Next n) { return StartupPass(cat, std::get<StartupFrom>(n.entry)); }
Next RunMainMenu(Catalogue& cat, Next) { return ShowMainMenu(cat); }
Next RunMakeNewEntries(Catalogue& cat, Next) { return StartNewEntries(cat); }
Next RunNewEntryCycle(Catalogue& cat, Next) { return NewEntryCycle(cat); }
Next RunEditEntry(Catalogue& cat, Next) { return AskEntryNumber(cat); }
Next RunSearch(Catalogue& cat, Next n) {
  return std::get<SearchFrom>(n.entry) == SearchFrom::kReset ? ResetSearchScreen(cat)
                                                              : EnterSearchScreen(cat);
}
Next RunShowMatch(Catalogue& cat, Next n) { return ShowMatch(cat, std::get<MatchFrom>(n.entry)); }
Next RunSearchCommandStep(Catalogue& cat, Next n) {
  return RunSearchCommand(cat, std::get<SearchCommand>(n.entry));
}
Next RunStartUtilities(Catalogue& cat, Next) { return StartUtilities(cat); }
Next RunExitToDos(Catalogue& cat, Next) { return ExitToDos(cat); }
Next RunChangeCatalogueName(Catalogue& cat, Next) { return ChangeCatalogueName(cat); }
Next RunSelectLevel(Catalogue& cat, Next) { return SelectLevel(cat); }

struct ScreenEntry {
  Step step;
  const char* name;
  Next (*run)(Catalogue&, Next);
};

// Rows are found by step, so their order is free. The three ending steps have no row; a new step
// left out here would end the program as they do.
constexpr ScreenEntry kScreens[] = {
    {Step::kStartupPass, "StartupPass", RunStartupPass},
    {Step::kMainMenu, "ShowMainMenu", RunMainMenu},
    {Step::kMakeNewEntries, "MakeNewEntries", RunMakeNewEntries},
    {Step::kNewEntryCycle, "NewEntryCycle", RunNewEntryCycle},
    {Step::kEditEntry, "EditEntry", RunEditEntry},
    {Step::kSearch, "Search", RunSearch},
    {Step::kShowMatch, "ShowMatch", RunShowMatch},
    {Step::kSearchCommand, "SearchCommand", RunSearchCommandStep},
    {Step::kStartUtilities, "StartUtilities", RunStartUtilities},
    {Step::kChangeCatalogueName, "ChangeCatalogueName", RunChangeCatalogueName},
    {Step::kSelectLevel, "SelectLevel", RunSelectLevel},
    {Step::kExitToDos, "ExitToDos", RunExitToDos},
};

const ScreenEntry* Find(Step step) {
  for (const ScreenEntry& e : kScreens) {
    if (e.step == step) return &e;
  }
  return nullptr;
}

// Hands a failure to the error handler. A failure of the handler's own
// work (rewriting the settings, say) is not handled again, which could go
// round for ever: the program ends with the number of that failure.
Next Recover(Catalogue& cat, const platform::DosError& failure) {
  try {
    // Only these two link errors, and only with a known path, give the handler a REFUSED line;
    // otherwise it gets an empty text.
    const bool refused = (failure.cause == ELOOP || failure.cause == EMLINK) && !failure.path.empty();
    return ErrorHandler(cat, failure.number, platform::CauseText(failure),
                        refused ? "REFUSED: " + failure.path + ": " + platform::PlainWords(failure) : "");
  } catch (const platform::DosError& again) {
    // The throw below leaves RunScreens without reaching its own closing call, so the files are
    // closed here.
    CloseEverything(cat);
    throw UnhandledError(again.number);
  }
}

}  // namespace

const char* ScreenName(Step step) {
  const ScreenEntry* e = Find(step);
  return e != nullptr ? e->name : "End";
}

Next Dispatch(Catalogue& cat, Next next) {
  const ScreenEntry* e = Find(next.step);
  // RunScreens tests IsEnd first, so kHandOver and kEndAtOnce reach its caller unchanged; passed
  // straight to Dispatch, they come back as plain kEnd.
  return e != nullptr ? e->run(cat, next) : Next::End();
}

Next RunScreens(Catalogue& cat, Next start) {
  Next n = start;
  while (!n.IsEnd()) {
    try {
      n = Dispatch(cat, n);
    } catch (const Transfer& t) {
      n = t.next;
    } catch (const platform::DosError& e) {
      n = Recover(cat, e);
    }
  }
  CloseEverything(cat);
  return n;
}

}  // namespace catalogue
