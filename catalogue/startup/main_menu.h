#pragma once
// The main menu: six items, a highlight moved with the cursor keys, and the
// function keys for the colour scheme, single-page mode and leaving.
//
//   row 1   ▓▓▓ A R M O T H E K ▓▓▓ (░ at columns 2 and 78 in single-page mode)
//   rows 5-15, column 28: the six items, the highlighted one in reverse
//   row 18  "Select a function: " at column 30, the answer at column 48
//   row 25  " F1 - TOGGLE COLOR "  " INDEX [ ON  ] "  " F10 - DOS " in reverse

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

Next ShowMainMenu(Catalogue& cat);

// F1: stores the other colour scheme in the settings (15 on 1 when the text
// colour in force is 7, otherwise 7 on 0) and repeats the start-up pass
// from its settings step.
Next ToggleColors(Catalogue& cat);

// Esc or F10: leaves page 0 with the closing line, closes every file and
// ends the program.
Next ExitToDos(Catalogue& cat);

// Item 4: marks the hand-over in the settings, closes the files and hands
// the run to UTILITY.
Next StartUtilities(Catalogue& cat);

}  // namespace catalogue
