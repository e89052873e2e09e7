#pragma once
// The disk space a writer has taken past the end of one open file, so that
// a run of writes that each extend the file reserves its space with one
// call of the file system now and then instead of one call per write.
//
// Take reserves the bytes asked for and `ahead` bytes beyond them in one
// call; later requests that lie inside what was taken cost no call. A disk
// too full for the bytes ahead is asked again for only the bytes wanted,
// so the reservation refuses exactly when a reservation of those bytes
// alone would. What was taken is forgotten with Forget, which a writer
// calls whenever the file may have lost space past its end: at open and
// close, after a failed write (which may cut the file back) and before it
// shortens the file.

#include <cstdint>

#include "platform/file_system.h"

namespace platform {

class SpaceReservation {
 public:
  // Takes the space of bytes offset .. offset + len - 1 of the open file id
  // (and when the disk has them, `ahead` bytes more, but none at or past
  // `limit`, the largest length the file may reach). 0 or the errno value
  // of the reservation of the wanted bytes alone.
  int Take(FileSystem& fs, FileId id, std::uint64_t offset, std::uint64_t len,
           std::uint64_t ahead, std::uint64_t limit = UINT64_MAX);
  // Takes up to `ahead` bytes more after what the last Take took with a
  // call (none at or past `limit`), in one call, where the disk has them;
  // nothing after a Take that the space already taken covered. A writer that needs several reservations for one change
  // takes each exactly first and only then the bytes ahead, so that the
  // bytes ahead of one file never use the space another part of the change
  // needs. 0 or the errno value of that call, which leaves what was taken.
  int TakeAhead(FileSystem& fs, FileId id, std::uint64_t ahead, std::uint64_t limit = UINT64_MAX);
  void Forget() {
    begin_ = end_ = 0;
    just_taken_ = false;
  }
  // Gives back all the space reserved past the file's end, also what an
  // earlier open of it took, and forgets it, so that another file of the
  // same change can have the space. 0 or an errno value.
  int GiveBack(FileSystem& fs, FileId id);

 private:
  std::uint64_t begin_ = 0;  // what was taken: bytes begin_ .. end_ - 1
  std::uint64_t end_ = 0;
  bool just_taken_ = false;  // the last Take made a call: the bytes ahead may follow
};

}  // namespace platform
