#pragma once
// One entry of the engine's handle table: an open index file and the
// position in its key order.
//
// Slot states:
//
//     free --OpenIndex takes it--> opening --header accepted--> open
//       ^                            |                           |
//       +------ any open failure ----+                           |
//       +---------------------------- CloseIndex ----------------+
//
// free: `taken` clear, nothing else meaningful. opening: `taken` set, `open`
// clear, the file may be open. open: both set; the position is BeforeFirst,
// on an entry (current page, index, and the path stack from the root down)
// or PastEnd.

#include <cstdint>

#include "index_engine/page_format.h"
#include "platform/file_system.h"
#include "platform/space_reservation.h"

namespace index_engine {

inline constexpr int kHandleCount = 25;
inline constexpr std::uint8_t kBeforeFirst = 0xFF;
inline constexpr std::uint8_t kPastEnd = 0xFE;

struct HandleSlot {
  bool taken = false;
  bool open = false;
  bool file_open = false;
  platform::FileId file = 0;
  bool deferred = false;
  bool unique = false;
  bool header_changed = false;  // root or next free page differ from disk
  bool unsynced = false;        // pages written since the last flush to the disk
  Geometry geometry;
  int key_type = 0;
  std::uint32_t root = 0;
  // At most 65,535 once written; may start above when the file is longer.
  std::uint32_t next_free = 0;
  std::uint32_t current_page = 0;
  std::uint8_t current_index = kBeforeFirst;
  // Set by an Exact that found nothing: the position lies in front of
  // entry current_index, which Next returns, rather than on it.
  bool resting_before = false;
  // The path stack: its top unit in the pool (-1 none) and its depth.
  int stack_unit = -1;
  int stack_depth = 0;
  // The disk space taken for pages that splits will add.
  platform::SpaceReservation reserved;
};

}  // namespace index_engine
