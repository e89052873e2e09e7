/*
 * Draws the level screen from the code held in cat.state, waits for one key and turns it into a
 * code for the control file. SelectLevel leaves cat.state as it was, so a new level takes effect
 * through the start-up pass it returns.
 */
#include "catalogue/startup/select_level.h"

#include <string>

#include "catalogue/console/characters.h"
#include "catalogue/files/control_file.h"

namespace catalogue {
namespace {

// Codes go in pairs: 2 and 3 both read ADVANCED, 4 and 5 LICENSED. Anything below 2, even a
// negative code, reads COLLECTOR, and 6 or more gives the error text.
const char* CurrentVersionText(int level_code) {
  if (level_code < 2) return " COLLECTOR";
  if (level_code < 4) return " ADVANCED";
  if (level_code < 6) return " LICENSED";
  return " THERE IS AN ERROR - SELECT A VERSION.";
}

void DrawLevelScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.WriteLine(std::string(1, static_cast<char>(console::kFieldOpenMark)) + " SELECT VERSION " +
              std::string(1, static_cast<char>(console::kFieldCloseMark)));
  s.MoveCursor(5, 1);
  s.WriteLine(std::string("Current version is:") + CurrentVersionText(cat.state.level_code));
  s.WriteLine();
  s.WriteLine("F1 - Collector");
  s.WriteLine();
  s.WriteLine("F3 - Advanced");
  s.WriteLine();
  s.WriteLine("F5 - Licensed");
  s.MoveCursor(15, 1);
  s.WriteText("Select One: ");
}

}  // namespace

Next SelectLevel(Catalogue& cat) {
  DrawLevelScreen(cat);
  cat.screen.MoveCursor(15, 13, true);
  const console::Key key = cat.keys.PollUntilKey();

  std::int16_t code = 0;
  if (key == console::KeyF1) code = LevelCollector;
  else if (key == console::KeyF3) code = LevelAdvanced;
  else if (key == console::KeyF5) code = LevelLicensed;
  else return Next::Startup(StartupFrom::kSettings);

  // Only the three level keys get this far; another key has returned with the control file
  // untouched.
  cat.files.OpenControl();
  cat.screen.WriteLine(" VERSION SELECTED");
  cat.keys.DiscardKey();
  WriteLevelCode(cat.files, code);
  return Next::Startup(StartupFrom::kBeginning);
}

}  // namespace catalogue
