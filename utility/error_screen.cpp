/*
 * Turns a DosError into a full-screen report and then waits for the user. ErrorMessage supplies
 * the wording for a number, and ShowErrorScreen lays it out below the code, so a number without
 * wording still shows its code.
 */
#include "utility/error_screen.h"

#include <cerrno>

#include "catalogue/console/masks.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "utility/screen_parts.h"

namespace utility {

std::string_view ErrorMessage(int number) {
  switch (number) {
    case platform::kErrDeviceFault: return "BE SURE YOUR PRINTER IS TURNED ON.";
    case platform::kErrOutOfPaper: return "PRINTER OUT OF PAPER.  LOAD MORE PAPER.";
    case platform::kErrFileNotFound:
    case platform::kErrBadFileName:
    case platform::kErrPathFileAccess:
    case platform::kErrPathNotFound:
      return "THE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST.";
    case platform::kErrDiskFull: return "Your disk is full.";
    case platform::kErrPermissionDenied:
      return "THE DISK IS WRITE PROTECTED.  Please remove write protection.";
    case platform::kErrDiskNotReady: return "DATA DISK NOT READY.";
    case platform::kErrDiskMedia: return "DISK MEDIA ERROR.  You may have a bad disk.";
    case platform::kErrOutOfMemory: return "OUT OF MEMORY.";
    // An empty view tells ShowErrorScreen to leave row 8 blank.
    default: return {};
  }
}

void ShowErrorScreen(Utility& u, const platform::DosError& e) {
  const int number = e.number;
  u.keys.DiscardKey();
  u.keys.DiscardKey();
  u.screen.SetPages(1, 1);
  u.screen.UseNormalStyle();
  u.screen.ClearPage();
  u.screen.WriteLine("AN ERROR HAS BEEN DETECTED");
  u.screen.WriteLine();
  u.screen.WriteLine("ERROR CODE: " + console::PlainNumber(number));
  const std::string_view message = ErrorMessage(number);
  if (!message.empty()) WriteAt(u, 8, 1, message);
  // Tests the host's errno kept in cause, not the DOS number, which cannot tell a refused link
  // from other failures.
  if ((e.cause == ELOOP || e.cause == EMLINK) && !e.path.empty()) {
    // Converted before it is cut, so that the 79 counts screen characters and not UTF-8 bytes, and
    // a long path stays on one row.
    WriteAt(u, 10, 1, platform::Cp437ForScreen("REFUSED: " + e.path + ": " + platform::PlainWords(e)).substr(0, 79));
  }
  WaitForMenu(u, 16);
}

}  // namespace utility
