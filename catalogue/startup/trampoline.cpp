#include "catalogue/startup/trampoline.h"

#include "catalogue/startup/main_menu.h"
#include "catalogue/startup/not_built_yet.h"
#include "catalogue/startup/startup_pass.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

Next RunStartupPass(Catalogue& cat, Next n) { return StartupPass(cat, n.entry); }
Next RunMainMenu(Catalogue& cat, Next) { return ShowMainMenu(cat); }
Next RunNotBuiltYet(Catalogue& cat, Next) { return FunctionNotBuiltYet(cat); }
Next RunStartUtilities(Catalogue& cat, Next) { return StartUtilities(cat); }
Next RunExitToDos(Catalogue& cat, Next) { return ExitToDos(cat); }

struct ScreenEntry {
  Step step;
  const char* name;
  Next (*run)(Catalogue&, Next);
};

constexpr ScreenEntry kScreens[] = {
    {Step::kStartupPass, "StartupPass", RunStartupPass},
    {Step::kMainMenu, "ShowMainMenu", RunMainMenu},
    {Step::kMakeNewEntries, "MakeNewEntries", RunNotBuiltYet},
    {Step::kEditEntry, "EditEntry", RunNotBuiltYet},
    {Step::kSearch, "Search", RunNotBuiltYet},
    {Step::kStartUtilities, "StartUtilities", RunStartUtilities},
    {Step::kChangeCatalogueName, "ChangeCatalogueName", RunNotBuiltYet},
    {Step::kSelectLevel, "SelectLevel", RunNotBuiltYet},
    {Step::kExitToDos, "ExitToDos", RunExitToDos},
};

const ScreenEntry* Find(Step step) {
  for (const ScreenEntry& e : kScreens) {
    if (e.step == step) return &e;
  }
  return nullptr;
}

// What to do with an error number until every number has its recovery
// point: a display without pages continues in single-page mode; any other
// number ends the program.
Next Recover(Catalogue& cat, int number) {
  if (number == platform::kErrIllegalCall && !cat.display.single_page) {
    cat.display.single_page = true;
    return Next::StartupPass(3);
  }
  throw UnhandledError(number);
}

}  // namespace

const char* ScreenName(Step step) {
  const ScreenEntry* e = Find(step);
  return e != nullptr ? e->name : "End";
}

Next Dispatch(Catalogue& cat, Next next) {
  const ScreenEntry* e = Find(next.step);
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
      n = Recover(cat, e.number);
    }
  }
  return n;
}

}  // namespace catalogue
