#pragma once
// The report of a failure of a file, a disk or the printer, with the error
// numbers and plain messages the catalogue program uses. After a key the
// user is back on the menu; nothing that failed is retried.

#include <string_view>

#include "utility/utility.h"

namespace utility {

// The plain message for an error number ("THE DISK IS WRITE PROTECTED. ...");
// empty for numbers that have none beyond their code.
std::string_view ErrorMessage(int number);

void ShowErrorScreen(Utility& u, int number);

}  // namespace utility
