#pragma once
// An exclusive lock on a folder (flock on a descriptor of it), held while
// the object lives, for a job of which two must not run at once in one
// folder: two backups into one place would give two folders one number,
// or remove each other's unfinished folder. It waits for the lock, and
// changes nothing in the folder. Where the folder cannot be opened or
// locked (a file system without locks), nothing is held and the job goes
// on as before.

#include <string>

namespace platform {

class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
