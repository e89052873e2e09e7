#pragma once
// The listing by entry range (F3 on the search screen): every entry from a
// first to a last number that the user types, whatever its status, to the
// screen, the printer or the report file. F4 passes through the same start
// without the range questions and hands over to the alphabetical listing.

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

Next RangeListing(Catalogue& cat, bool alphabetical);

}  // namespace catalogue
