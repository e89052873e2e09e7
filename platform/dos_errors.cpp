/*
 * Translates host errno values into two separate numberings, the program's error numbers and DOS
 * function codes, and turns failures into text. A failed host call becomes a DosError that keeps
 * both the number and the errno, so the wording can later be more exact than the number alone. The
 * switches are independent tables: an errno given a new case in one still falls to the default in
 * the others.
 */
#include "platform/dos_errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

int ErrorNumberFromErrno(int err, bool creating) {
  switch (err) {
    case ENOENT: return creating ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ: return kErrBadFileName;
    case EISDIR:
    case ELOOP:
    case EMLINK: return kErrPathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kErrPermissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kErrDiskNotReady;
    case EIO: return kErrDiskMedia;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    // EEXIST, for one, has no case above and ends here as 57, although DosCodeFromErrno gives it a
    // code of its own, 80.
    default: return kErrDeviceIo;
  }
}

DosError ErrorFromErrno(int err, bool creating, std::string path) {
  return DosError(ErrorNumberFromErrno(err, creating), err, {}, std::move(path));
}

// The reason goes first because it knows more than an errno; then the errno decides, and the error
// number serves only where the errno is ambiguous or zero.
std::string PlainWords(const DosError& e) {
  if (!e.reason.empty()) return e.reason;
  switch (e.cause) {
    // ENOENT became 76 if the call could create the file and 53 if not, so the number still tells
    // a missing folder from a missing file.
    case ENOENT: return e.number == kErrPathNotFound ? "the folder does not exist" : "no such file";
    case ENOTDIR: return "a part of the path is not a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file is too large";
    case EISDIR: return "it is a folder";
    case ELOOP: return "it is a symbolic link";
    case EMLINK: return "it has other names (hard links)";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return "no disk is there";
    case EIO: return "the disk could not read or write it (input/output error)";
    case ENAMETOOLONG: return "the name is too long";
    case EINVAL:
    case EILSEQ: return "not a valid file name";
    case EMFILE:
    case ENFILE: return "too many files are open";
    // Without an errno only the number is left to speak from: 53 gives "error 53: file not found".
    case 0: return DescribeErrorNumber(e.number);
    default: return std::strerror(e.cause);
  }
}

std::string CauseText(const DosError& e) {
  if (!e.reason.empty()) return e.reason;
  return e.cause == 0 ? std::string() : std::strerror(e.cause);
}

// Groups differ from those of ErrorNumberFromErrno: ELOOP is 3 here, the same as a missing path,
// but a path/file access error there.
int DosCodeFromErrno(int err, bool creating) {
  switch (err) {
    case ENOENT: return creating ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return 5;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return 15;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 39;
    case EEXIST: return 80;
    case EINVAL:
    case EILSEQ: return 87;
    default: return 31;  // general failure
  }
}

int ErrnoForErrorNumber(int number) {
  switch (number) {
    case kErrFileNotFound: return ENOENT;
    case kErrDiskFull: return ENOSPC;
    case kErrBadFileName: return EINVAL;
    case kErrTooManyFiles: return EMFILE;
    case kErrPermissionDenied: return EACCES;
    case kErrDiskNotReady: return ENXIO;
    case kErrDiskMedia: return EIO;
    case kErrPathFileAccess: return EISDIR;
    // ENOENT would come back as 53 from a call that creates nothing; ENOTDIR maps to 76 whatever
    // the creating flag says.
    case kErrPathNotFound: return ENOTDIR;
    default: return EIO;
  }
}

std::string DescribeErrorNumber(int number) {
  // Stays in place for a number without a case, so 99 reads "error 99: unexpected failure".
  const char* what = "unexpected failure";
  switch (number) {
    case kErrIllegalCall: what = "illegal function call"; break;
    case kErrDeviceFault: what = "device fault"; break;
    case kErrOutOfPaper: what = "printer out of paper"; break;
    case kErrFileNotFound: what = "file not found"; break;
    case kErrDeviceIo: what = "device I/O error"; break;
    case kErrDiskFull: what = "disk full"; break;
    case kErrBadFileName: what = "bad file name"; break;
    case kErrTooManyFiles: what = "too many files"; break;
    case kErrPermissionDenied: what = "permission denied"; break;
    case kErrDiskNotReady: what = "disk not ready"; break;
    case kErrDiskMedia: what = "disk media error"; break;
    case kErrPathFileAccess: what = "path/file access error"; break;
    case kErrPathNotFound: what = "path not found"; break;
  }
  return "error " + std::to_string(number) + ": " + what;
}

}  // namespace platform
