#pragma once
// The report of a failure of a file, a disk or the printer, with the error
// numbers and plain messages the catalogue program uses. After a key the
// user is back on the menu; nothing that failed is retried.

#include <string_view>

#include "platform/dos_errors.h"
#include "utility/utility.h"

namespace utility {

// The plain message for an error number ("THE DISK IS WRITE PROTECTED. ...");
// empty for numbers that have none beyond their code.
std::string_view ErrorMessage(int number);

// A name refused because it is a link (or a second hard link) is shown on
// row 10 with the refusal, since no DOS message tells of one.
void ShowErrorScreen(Utility& u, const platform::DosError& e);

}  // namespace utility
