#pragma once
// UTILITY's main loop: the catalogue is loaded afresh before the menu is
// drawn each time, so every screen sees what the files hold now; a failure
// of a file, the disk or the printer in any screen is reported and the menu
// follows.

#include "utility/utility.h"

namespace utility {

enum class Leave { kToCatalogue, kToDos };

Leave RunUtility(Utility& u);

}  // namespace utility
