#pragma once
// The error vocabulary of the platform layer. Failures of files, disks, the
// display and the printer are thrown as DosError with the program's error
// number; only the trampoline catches them and hands them to the error
// handler. The index engine takes DOS function codes (2, 3, 5 ...) instead,
// as statuses.

#include <exception>
#include <string>
#include <utility>

namespace platform {

// Error numbers the program reports and recovers from.
enum ErrorNumber : int {
  kErrIllegalCall = 5,        // bad argument; a display page the screen lacks
  kErrOutOfMemory = 7,        // the process's memory limit reached
  kErrDeviceFault = 25,       // the printer cannot be reached
  kErrOutOfPaper = 27,
  kErrFileNotFound = 53,
  kErrDeviceIo = 57,          // any host failure without a closer number
  kErrDiskFull = 61,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrPermissionDenied = 70,  // write-protected disk
  kErrDiskNotReady = 71,
  kErrDiskMedia = 72,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
};

struct DosError : std::exception {
  explicit DosError(int n, int host_errno = 0, std::string why = {}, std::string file = {})
      : number(n), cause(host_errno), reason(std::move(why)), path(std::move(file)) {}
  const char* what() const noexcept override { return "DOS error"; }
  int number;
  int cause;  // the host's errno value behind the failure, 0 when there is none
  // The system's own account of the failure where the layer that raised it
  // knows more than an errno says (the printer's "lp was not found", "the
  // print command ended with status 1"); empty otherwise.
  std::string reason;
  // The file or folder the failure concerns, as the user named it (a host
  // path, or a DOS name in the UTF-8 of its glyphs), where the layer that
  // raised it knows; else empty.
  std::string path;
};

// The program's error number for a host errno value. `creating` tells that
// the call was allowed to create the file, so a missing name can only mean a
// missing folder.
int ErrorNumberFromErrno(int err, bool creating);

// The error for a failed host call: its number, and the errno as its cause;
// `path` names the file the call was on.
DosError ErrorFromErrno(int err, bool creating, std::string path = {});

// The system's own words for the failure's cause: the reason when the
// failure has one, else the errno's text ("No space left on device"), or
// "" when it has neither.
std::string CauseText(const DosError& e);

// The failure in plain words for a command line, after the file's name:
// "the folder does not exist", "no such file", "the disk is full" ...; the
// reason, when the failure has one.
std::string PlainWords(const DosError& e);

// The DOS function error code (2 file not found, 3 path not found, 4 too
// many open files, 5 access denied, 15 invalid drive, 80 file exists ...)
// for a host errno value; the index engine reports these as statuses.
int DosCodeFromErrno(int err, bool creating);

// A representative errno for an error number, so that tests can make the
// file layer fail with a chosen number.
int ErrnoForErrorNumber(int number);

// One line naming an error number, for the program's last word when no
// handler takes it.
std::string DescribeErrorNumber(int number);

}  // namespace platform
