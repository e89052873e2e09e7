#pragma once
// A small real disk for tests: a tmpfs of a given size mounted over an
// existing folder, in a mount namespace of the test process's own, so that
// the mount is seen by nobody else and vanishes with the process. The
// folder's files are carried onto the new disk. Mounting needs the right
// to (root); where the system refuses, ok() is false and refusal() says
// why, and the folder is left as it was.

#include <cstdint>
#include <string>

namespace platform {

class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ok() const { return refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }

  // Fills the disk with a file of its own until not one byte more fits,
  // then gives `spare` bytes back, so that the next writes of more than
  // that meet a full disk.
  void Fill(std::uint64_t spare = 0);
  // Removes the filler: the disk has its space again.
  void Empty();

 private:
  std::string folder_;
  std::string refusal_;
};

}  // namespace platform
