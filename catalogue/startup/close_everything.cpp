#include "catalogue/startup/close_everything.h"

#include "catalogue/indexes/index_files.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept {
  CloseIndexes(cat);
  cat.files.CloseAll();
}

}  // namespace catalogue
