/*
 * Serves records from one block and, when the file, its change count or the range no longer
 * matches, reads a new block starting at the record asked for.
 */
#include "platform/record_window.h"

#include <algorithm>

#include "platform/dos_errors.h"

namespace platform {

std::span<const std::uint8_t> RecordWindow::Record(const RecordFile& file, std::uint32_t n) {
  const std::size_t length = file.record_length();
  const bool held = file_ == &file && changes_ == file.changes() && n >= first_ &&
                    n - first_ < count_;
  if (!held) {
    if (length == 0 || n == 0) throw DosError(kErrIllegalCall);
    Drop();  // a failed read leaves no window behind
    // A record longer than kWindowBytes still gets a block of one.
    const std::size_t count = std::max<std::size_t>(1, kWindowBytes / length);
    bytes_.resize(count * length);
    file.ReadRecords(n, bytes_);
    file_ = &file;
    changes_ = file.changes();
    first_ = n;
    count_ = static_cast<std::uint32_t>(count);
  }
  // The span points into bytes_, so the next refill invalidates it.
  return std::span<const std::uint8_t>(bytes_).subspan(std::size_t{n - first_} * length, length);
}

}  // namespace platform
