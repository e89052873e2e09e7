#pragma once
// The undo journal of one write-through index handle: a file beside the
// index (same name, extension JNL) that holds, before an update that
// writes several pages overwrites any of them, the file's old length and
// the before-image of each such page. A process killed between those
// writes leaves the journal behind; opening the index writes the images
// back and restores the length, so the file is again as it was before the
// update. An update that writes one page never uses it.
//
// Record layout (528 bytes): page number (4), checksum (4), old length of
// the index file (4; index files stay below 2^25 bytes), the update's
// serial number (4), the page's bytes (512). A record cut short or with a
// wrong checksum was being written when the process died, so its page was
// not yet overwritten, and it and everything after it is ignored. Records
// are applied last to first, so the oldest image of a page wins.
//
// The file is not cut back between updates: an update writes its records
// from the start of the file over those of earlier ones, and when it is
// over the checksum of its first record is spoilt, which empties the
// journal with one small write. The records that follow an update's own
// carry an earlier update's serial number, so they are never applied.
//
// Kill safety needs no flush to the disk: the kernel keeps a killed
// process's completed writes, in order. A power loss is another matter;
// the program syncs its files at its own flush points.

#include <cstdint>
#include <string>
#include <vector>

#include "index_engine/page_format.h"
#include "platform/file_system.h"

namespace index_engine {

class UndoJournal {
 public:
  // Undoes the interrupted update that the journal at `path` describes on
  // the open index file, then removes the journal. 0 or an errno value.
  static int Recover(platform::FileSystem& fs, const std::string& path, platform::FileId index);

  // Gives the handle its journal (an empty path: the handle has none).
  void Attach(const std::string& path) { *this = UndoJournal{}; path_ = path; }
  // Takes the disk space of the records of an update that keeps up to
  // `images` before-images, so that writing them cannot fail for want of
  // space (the file is made, empty, when it is not there yet). 0 or an
  // errno value.
  int Reserve(platform::FileSystem& fs, int images);
  // The update about to write will write more than one page.
  void Protect() { protecting_ = !path_.empty(); }
  // Keeps the before-image of a page the protected update is about to
  // change (its first change only).
  void Capture(std::uint32_t page, const std::uint8_t* bytes);
  // Called before a page write: the before-images captured so far reach
  // the journal first. 0 or an errno value.
  int BeforeWrite(platform::FileSystem& fs, platform::FileId index);
  // The update is over: its journal is emptied when all its pages were
  // written. After a failed write the changed pages wait in the pool, so
  // the journal is kept (and later updates add to it) until the close
  // writes them. 0 or an errno value.
  int Finish(platform::FileSystem& fs, bool written);
  // Closes the journal; its file is removed when the index file is whole.
  void Detach(platform::FileSystem& fs, bool whole);

 private:
  struct Image {
    std::uint32_t page = 0;
    bool journaled = false;
    PageBytes bytes{};
  };

  std::string path_;
  bool protecting_ = false;
  bool kept_ = false;  // a write failed since the journal was last emptied
  bool open_ = false;
  platform::FileId file_ = 0;
  std::uint64_t old_length_ = 0;   // learnt at the update's first journal write
  std::uint64_t journal_end_ = 0;  // 0: nothing journaled in this update
  std::uint64_t reserved_ = 0;     // the file's bytes whose space is taken
  std::uint32_t serial_ = 0;       // the update's, in its records
  std::uint32_t first_checksum_ = 0;  // of the record at the start of the file
  std::vector<Image> images_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace index_engine
