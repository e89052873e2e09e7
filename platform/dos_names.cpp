/*
 * Turns a DOS name into a host path and opens the file behind it. Resolve picks the starting
 * folder from the drive prefix, splits the rest into upper-cased components, and matches them one
 * after another against what is on the disk. OpenDosFile builds on it and is where error codes
 * turn into a thrown DosError; the steps below it return errno values.
 */
#include "platform/dos_names.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_errors.h"

namespace platform {
namespace {

// Folds only ASCII letters; the UTF-8 bytes of other glyphs must be equal as they stand.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string DosNames::EnvironmentDrive(char letter) {
  std::string var = "ARMOTHEK_DRIVE_";
  var.push_back(letter);
  const char* v = std::getenv(var.c_str());
  return v != nullptr ? std::string(v) : std::string();
}

DosNames::DosNames(FileSystem& fs, std::string current_folder,
                   DriveLookup drives)
    : fs_(&fs),
      current_folder_(current_folder.empty() ? "." : std::move(current_folder)),
      drives_(std::move(drives)) {}

std::string DosNames::MatchComponent(const std::string& folder,
                                     const std::string& upper) const {
  bool exists = false;
  // The exact upper-case name wins over other spellings and spares a listing. Otherwise the first
  // listed entry that matches is taken, and a folder that cannot be listed leaves the upper-cased
  // name for the later open to judge.
  if (fs_->Exists(folder + "/" + upper, &exists) == 0 && exists) return upper;
  std::vector<std::string> names;
  if (fs_->ListFolder(folder, &names) == 0) {
    for (const std::string& n : names) {
      if (SameIgnoringCase(n, upper)) return n;
    }
  }
  return upper;
}

int DosNames::Resolve(std::string_view dos_name, std::string* host) const {
  std::string_view rest = dos_name;
  std::string folder = current_folder_;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (letter < 'A' || letter > 'Z') return EINVAL;
    folder = drives_ ? drives_(letter) : std::string();
    bool exists = false;
    // The folder must exist now, so that a missing one is reported as a drive that is not ready
    // and not as a missing path.
    if (folder.empty() || fs_->Exists(folder, &exists) != 0 || !exists) {
      return ENXIO;
    }
    rest.remove_prefix(2);
  }
  // Split into components; "\" and "/" both separate, a leading one means
  // the root of the drive, which is the drive's folder itself.
  std::vector<std::string> parts(1);
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      // A new part starts only after a non-empty one, so leading and doubled separators vanish:
      // "\A\\B" gives A and B.
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    unsigned char b = static_cast<unsigned char>(c);
    // DOS refuses control characters in names; a zero byte would also cut
    // the host name short and open another file than the one named.
    if (b < 32) return EINVAL;
    if (b >= 'a' && b <= 'z') {
      parts.back().push_back(static_cast<char>(b - 32));
    } else if (b >= 128) {
      AppendUtf8(kCp437[b], &parts.back());
    } else {
      parts.back().push_back(c);
    }
  }
  // A trailing separator leaves an empty last part; a name of separators alone ends up with no
  // parts and is refused.
  if (parts.back().empty()) parts.pop_back();
  if (parts.empty()) return EINVAL;
  std::string path = folder;
  for (const std::string& p : parts) {
    // Each part is looked up inside the path matched so far, so DATA\ARMS.DAT searches the
    // existing "data" for ARMS.DAT. The dot names are passed on unmatched.
    path = path + "/" + (p == "." || p == ".." ? p : MatchComponent(path, p));
  }
  *host = path;
  return 0;
}

FileId OpenDosFile(const DosNames& names, std::string_view dos_name, Links links) {
  std::string host;
  int err = names.Resolve(dos_name, &host);
  FileId id = 0;
  // Trying to create first tells a new file from an old one, since only a new one needs its folder
  // synced. EEXIST leads to the second open, which still creates the file if it has vanished in
  // between.
  if (err == 0) err = names.fs().Open(host, OpenHow::kCreateNew, true, &id, links);
  if (err == 0) {
    // A file made here keeps its name through a power cut from now on.
    err = names.fs().SyncFolder(FolderOf(host));
    if (err != 0) names.fs().Close(id);
  } else if (err == EEXIST) {
    err = names.fs().Open(host, OpenHow::kCreateIfMissing, true, &id, links);
  }
  // host is still empty when Resolve failed, so the error then names the file by its DOS name in
  // printable form.
  if (err != 0) throw ErrorFromErrno(err, true, host.empty() ? Cp437ToPrintableUtf8(dos_name) : host);
  return id;
}

std::string UndoJournalName(const std::string& dos_name) {
  const std::size_t dot = dos_name.rfind('.');
  const std::size_t folder = dos_name.find_last_of("\\/:");
  // A dot counts only after the last separator or colon: "A.B\GUNS" becomes "A.B\GUNS.JNL", while
  // "B:GUNS.IDX" becomes "B:GUNS.JNL".
  const bool has_extension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
  return (has_extension ? dos_name.substr(0, dot) : dos_name) + ".JNL";
}

}  // namespace platform
