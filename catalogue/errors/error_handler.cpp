#include "catalogue/errors/error_handler.h"

#include <string>

#include "catalogue/errors/error_report.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/settings_file.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// File-name corrections allowed before the main menu is seen again, so that
// a failure that keeps coming back ends in a wait the user can leave.
constexpr int kMostCorrections = 12;

// Row 16: Esc ends the program, any other key starts over.
Next StartOverWait(Catalogue& cat) {
  cat.screen.MoveCursor(16, 1);
  cat.screen.WriteText("Push any key to start over... ");
  if (cat.keys.PollUntilKey() == console::KeyEsc) return Next::EndAtOnce();
  return Next::Startup(StartupFrom::kBeginning);
}

// At the cursor; any key, Esc too, starts over.
Next FinalPrompt(Catalogue& cat) {
  cat.screen.WriteText("Push any key to start over... ");
  cat.keys.WaitAnyKey();
  return Next::Startup(StartupFrom::kBeginning);
}

Next MessageAtRow8ThenStartOver(Catalogue& cat, const char* message) {
  cat.screen.MoveCursor(8, 1);
  cat.screen.WriteText(message);
  return StartOverWait(cat);
}

Next DiskFull(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.MoveCursor(1, 1);
  for (int row = 1; row <= 6; ++row) s.WriteLine(std::string(79, ' '));
  s.MoveCursor(1, 2);
  s.WriteLine("Your disk is full.  If you are using floppies, you should start using");
  s.WriteLine("another floppy.  If you are using a hard disk, you will need to");
  s.WriteLine("delete some other files");
  s.WriteLine();
  return FinalPrompt(cat);
}

// On Linux the DOS text alone cannot tell a missing spooler from a wrong
// setting, so the system's reason follows on row 9, which the report leaves
// free, cut to the row.
Next PrinterFault(Catalogue& cat, std::string_view reason) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  if (!reason.empty()) {
    s.MoveCursor(9, 1);
    s.WriteText(std::string("REASON: ").append(reason).substr(0, 79));
    s.MoveCursor(1, 1);
  }
  s.WriteLine("PROBLEM ENCOUNTERED.  Error code 25.");
  s.WriteLine();
  s.WriteLine("BE SURE YOUR PRINTER IS TURNED ON.");
  s.WriteLine("THIS ERROR COULD ALSO BE CAUSED BY NOT HAVING A FILES=20 (or greater) LINE");
  s.WriteLine("IN YOUR CONFIG.SYS FILE.");
  s.WriteLine();
  return FinalPrompt(cat);
}

Next FileOrDriveMissing(Catalogue& cat, std::string_view refusal) {
  console::Screen& s = cat.screen;
  if (!refusal.empty()) {
    s.MoveCursor(5, 1);
    s.WriteText(platform::Cp437ForScreen(refusal).substr(0, 79));
  }
  s.MoveCursor(8, 1);
  s.WriteLine("THE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST.");
  s.WriteLine();
  s.WriteText("Push any key to change filename... ");
  if (cat.keys.PollUntilKey() == console::KeyEsc) return Next::EndAtOnce();
  return Next::Screen(Step::kChangeCatalogueName);
}

// A file that is not found: the catalogue goes back to GUNS.DAT and the
// start-up pass repeats from its page set-up.
Next CorrectDataFileName(Catalogue& cat) {
  if (++cat.session.correction_count > kMostCorrections) return StartOverWait(cat);
  cat.files.names = DeriveFileNames(kDefaultDataFileName);
  cat.screen.WriteLine();
  cat.screen.WriteText("Correcting invalid data filename.  Push any key... ");
  cat.keys.WaitAnyKey();
  cat.files.OpenSettings();
  WriteDataFileName(cat.files, kDefaultDataFileName);
  return Next::Startup(StartupFrom::kPageSetup);
}

}  // namespace

Next ErrorHandler(Catalogue& cat, int number, std::string_view reason, std::string_view refusal) {
  DiscardPendingKeys(cat);
  switch (number) {
    case platform::kErrIllegalCall:
      if (!cat.display.single_page) {
        cat.display.single_page = true;
        return Next::Startup(StartupFrom::kAfterPageSetup);
      }
      break;
    case platform::kErrDiskFull:
      return DiskFull(cat);
    case platform::kErrDeviceFault:
      return PrinterFault(cat, reason);
  }

  WriteGeneralReport(cat, number);
  switch (number) {
    case platform::kErrOutOfPaper:
      return MessageAtRow8ThenStartOver(cat, "PRINTER OUT OF PAPER.  LOAD MORE PAPER and");
    case platform::kErrPermissionDenied:
      return MessageAtRow8ThenStartOver(
          cat, "THE DISK IS WRITE PROTECTED.  Please remove write protection.");
    case platform::kErrDiskMedia:
      return MessageAtRow8ThenStartOver(cat, "DISK MEDIA ERROR.  You may have a bad disk.");
    case platform::kErrDiskNotReady:
      return DiskNotReadyScreen(cat);
    case platform::kErrBadFileName:
    case platform::kErrPathFileAccess:
    case platform::kErrPathNotFound:
      return FileOrDriveMissing(cat, refusal);
    case platform::kErrFileNotFound:
      return CorrectDataFileName(cat);
    default:
      return StartOverWait(cat);
  }
}

Next DiskNotReadyScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.WriteLine("DATA DISK NOT READY.");
  s.WriteLine();
  s.WriteLine();
  s.WriteLine("Push F1 to enter a new drive and filename.");
  s.WriteLine();
  s.WriteLine("Push ESC to exit.");
  for (;;) {
    const console::Key key = cat.keys.PollUntilKey();
    if (key == console::KeyEsc) return Next::Screen(Step::kExitToDos);
    if (key == console::KeyF1) return Next::Screen(Step::kChangeCatalogueName);
  }
}

}  // namespace catalogue
