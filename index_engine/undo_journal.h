#pragma once
// The undo journal of one write-through index handle: a file beside the
// index (same name, extension JNL) that holds, before an update that
// writes several pages overwrites any of them, the file's old length and
// the before-image of each such page. A process killed between those
// writes leaves the journal behind; recovery writes the images back and
// restores the length, so the file is again as it was before the update.
// An update that writes one page never uses it.
//
// The journal is in the common layout (platform/journal_format.h, kind 1).
// Each record (type 1) holds one page:
//   OFFSET SIZE DESCRIPTION
//   0      4    page number, below 65,536
//   4      4    the index file's length before the update, at most 65,536
//                pages; the page lies inside it
//   8      512  the page's bytes before the update
// The records of one update share the journal's generation and its old
// length. They are applied last to first, so the oldest image of a page
// wins. A record cut short was being written when the process stopped, so
// its page was not yet overwritten: it ends the journal.
//
// The file is kept open by its handle between updates: an update starts
// its records after the header, and when it is over the journal is emptied
// by a header of the next generation (one small write), so the records of
// earlier updates that still follow never count. Kill safety needs no
// flush to the disk, since the kernel keeps a killed process's completed
// writes in order. With synced journals (EngineOptions) an update also
// forces its records to the disk before its first page write, and its
// pages and then the emptied journal before it ends, so that a power cut
// leaves the index as before the update or as after it.
//
// Journals of the layout before this one (528-byte records: page number,
// an FNV-1a checksum of the rest, the old length, the update's serial
// number and the page; the records of the update that wrote the first
// one) are still undone. A journal whose records pass their checksums but
// break these rules, or that cannot be read in either layout, is never
// obeyed: it is set aside (platform/journal_file.h) and the index opened
// as it is.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "index_engine/page_format.h"
#include "platform/file_system.h"
#include "platform/journal_file.h"

namespace index_engine {

// What the bytes of an undo journal ask for.
struct UndoPlan {
  enum class Verdict { kNothing, kUndo, kDamaged } verdict = Verdict::kNothing;
  std::string problem;  // kDamaged
  std::uint64_t old_length = 0;
  struct Image {
    std::uint32_t page;
    std::span<const std::uint8_t, kPageSize> bytes;  // into the journal's bytes
  };
  std::vector<Image> images;  // in the order written
};

// Reads a journal found beside an index whose file is `index_length`
// bytes long now. The plan points into `bytes`.
UndoPlan ReadUndoJournal(std::span<const std::uint8_t> bytes, std::uint64_t index_length);

// What recovery did with a journal.
struct UndoRecovery {
  int error = 0;        // an errno value: the journal is kept for the next try
  bool undone = false;  // an update was undone
  std::string aside;    // the journal was set aside under this path
  std::string problem;  // and why
};

class UndoJournal {
 public:
  // Undoes the interrupted update that the journal at `path` describes on
  // the open index file, forced to the disk, then removes the journal.
  static UndoRecovery Recover(platform::FileSystem& fs, const std::string& path,
                              platform::FileId index);

  // Gives the handle its journal (an empty path: the handle has none);
  // `synced` forces it to the disk where an update relies on it.
  void Attach(const std::string& path, bool synced) {
    Reset();
    path_ = path;
    synced_ = synced;
  }
  // While suspended (the caller journals the pages itself), no update
  // writes the journal.
  void Suspend(bool suspended) { suspended_ = suspended; }
  // Takes the disk space of the records of an update that keeps up to
  // `images` before-images, so that writing them cannot fail for want of
  // space (the journal is made when it is not there yet); nothing while
  // suspended. 0 or an errno value.
  int Reserve(platform::FileSystem& fs, int images);
  // The update about to write will write more than one page.
  void Protect() { protecting_ = !path_.empty() && !suspended_; }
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
  int Finish(platform::FileSystem& fs, platform::FileId index, bool written);
  // Closes the journal; its file is removed when the index file is whole.
  void Detach(bool whole);

 private:
  // Back to a journal of no handle; an open file is closed, not removed.
  void Reset();

  struct Image {
    std::uint32_t page = 0;
    bool journaled = false;
    PageBytes bytes{};
  };

  std::string path_;
  bool synced_ = false;
  bool suspended_ = false;
  bool protecting_ = false;
  bool kept_ = false;  // a write failed since the journal was last emptied
  platform::JournalFile file_;
  std::uint64_t old_length_ = 0;  // learnt at the update's first journal write
  bool journaling_ = false;       // records of this update are in the file
  std::uint64_t reserved_ = 0;    // the file's bytes whose space is taken
  std::vector<Image> images_;
};

}  // namespace index_engine
