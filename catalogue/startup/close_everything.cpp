#include "catalogue/startup/close_everything.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept { cat.files.CloseAll(); }

}  // namespace catalogue
