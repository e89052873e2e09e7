/*
 * Holds a notice on row 20 until a key arrives, because the main menu clears the page.
 */
#include "catalogue/startup/not_built_yet.h"

namespace catalogue {

Next FunctionNotBuiltYet(Catalogue& cat) {
  cat.screen.MoveCursor(20, 1);
  cat.screen.WriteText("THIS FUNCTION IS NOT BUILT YET.  Push any key for menu... ");
  cat.keys.WaitAnyKey();
  return Next::Screen(Step::kMainMenu);
}

}  // namespace catalogue
