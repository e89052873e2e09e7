/*
 * Takes the lock in the constructor and drops it by closing the descriptor, since flock belongs to
 * the open file description.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/retrying.h"

namespace platform {

FolderLock::FolderLock(const std::string& folder) {
  fd_ = Retrying([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd_ >= 0) Retrying([&] { return ::flock(fd_, LOCK_EX); });
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
