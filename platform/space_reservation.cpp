/*
 * Remembers one byte range already reserved in a file, so that Take can answer requests inside it
 * without a call. TakeAhead lengthens that range, but only after a Take that reserved something,
 * which just_taken_ records.
 */
#include "platform/space_reservation.h"

#include <algorithm>
#include <cerrno>

namespace platform {

int SpaceReservation::Take(FileSystem& fs, FileId id, std::uint64_t offset, std::uint64_t len,
                           std::uint64_t ahead, std::uint64_t limit) {
  const std::uint64_t end = offset + len;
  just_taken_ = false;
  if (offset >= begin_ && end <= end_) return 0;
  // With offset 100, len 50, ahead 1000 and limit 500, end is 150 and end_ahead 500, so 400 bytes
  // are asked for. The max keeps the wanted bytes whole when limit lies below end.
  const std::uint64_t end_ahead = std::max(end, std::min(end + ahead, limit));
  int err = fs.Reserve(id, offset, end_ahead - offset);
  if (err == 0) {
    begin_ = offset;
    end_ = end_ahead;
    just_taken_ = true;
    return 0;
  }
  // Only a disk without the space ahead is worth asking again; any other
  // failure would fail the same way for fewer bytes.
  if (end_ahead == end || (err != ENOSPC && err != EDQUOT)) return err;
  err = fs.Reserve(id, offset, len);
  if (err == 0) {
    begin_ = offset;
    end_ = end;
    just_taken_ = true;
  }
  return err;
}

int SpaceReservation::GiveBack(FileSystem& fs, FileId id) {
  Forget();
  return fs.ReleaseReserved(id);
}

int SpaceReservation::TakeAhead(FileSystem& fs, FileId id, std::uint64_t ahead, std::uint64_t limit) {
  const std::uint64_t end_ahead = std::min(end_ + ahead, limit);
  if (!just_taken_ || end_ahead <= end_) return 0;
  // Cleared before the call, so one Take allows one attempt, even a failed one.
  just_taken_ = false;
  const int err = fs.Reserve(id, end_, end_ahead - end_);
  if (err == 0) end_ = end_ahead;
  return err;
}

}  // namespace platform
