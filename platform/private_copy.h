#pragma once
// A process's own folder for copies of files it reads, and the copying.
//
// The folder lies in the system's temporary folder ($TMPDIR, else /tmp),
// is made 0700 and is removed with everything in it when its object goes.
// While it lives its process holds a lock on it (flock), so that one left
// behind by a killed process can be told from one in use and removed by
// the next process that makes such a folder.

#include <string>
#include <string_view>

namespace platform {

class PrivateFolder {
 public:
  PrivateFolder() = default;
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Makes a new folder "<temporary folder>/<prefix>XXXXXX", first removing
  // the abandoned folders of that prefix that this user owns. 0 or the
  // errno of the failure.
  int Make(std::string_view prefix);
  const std::string& path() const { return path_; }
  bool made() const { return !path_.empty(); }

 private:
  std::string path_;
  int fd_ = -1;  // the folder, locked while it lives
};

// Copies the whole file `from` (through a link, as the program would read
// it) to a new file `to`, made 0600, never through a link. 0 or the errno
// of the failure (ENOENT when `from` is not there).
int CopyWholeFile(const std::string& from, const std::string& to);

}  // namespace platform
