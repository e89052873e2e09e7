/*
 * Lets a test run into a genuinely full disk by putting a size-limited tmpfs over a folder. The
 * constructor reads the folder's files into memory, enters its own mount namespace, mounts, then
 * writes them back. A system call that fails there sets refusal_, which ok() reads, so the
 * destructor unmounts only after a mount that succeeded. Fill and Empty share one filler file.
 */
#include "platform/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace platform {
namespace {

const char kFiller[] = "/.filler";

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

SmallDisk::SmallDisk(const std::string& folder, std::uint64_t bytes) : folder_(folder) {
  // The files are read before the mount hides them.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  if (::unshare(CLONE_NEWNS) != 0) {
    refusal_ = Reason("a mount namespace of our own");
    return;
  }
  // A new namespace can still share mount events with its parent, so without this step the tmpfs
  // could appear outside the process.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    refusal_ = Reason("private mounts");
    return;
  }
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    refusal_ = Reason("mounting a tmpfs");
    return;
  }
  for (const auto& [name, content] : files) {
    std::ofstream(folder + "/" + name, std::ios::binary) << content;
  }
}

SmallDisk::~SmallDisk() {
  if (ok()) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill(std::uint64_t spare) {
  const int fd = ::open((folder_ + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'F');
  // Whole blocks first, then single bytes into the last one.
  for (std::size_t size = block.size(); size >= 1; size /= 2) {
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end >= 0 && spare > 0) {
    (void)::ftruncate(fd, end > static_cast<off_t>(spare) ? end - static_cast<off_t>(spare) : 0);
  }
  ::close(fd);
}

void SmallDisk::Empty() { ::unlink((folder_ + kFiller).c_str()); }

}  // namespace platform
