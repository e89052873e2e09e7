#pragma once
// Putting files back as they were before a change that failed or was
// cancelled part-way: a FileUndo remembers a file's length (or that it was
// missing) and the old bytes of every record the change will overwrite
// inside that length, and Restore writes those bytes back and cuts the file
// to its old length (or removes it), on the disk before it returns. What
// it keeps can be stored in a journal (import_journal.h) and read back, so
// that a change cut short by a kill is put back later.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace catalogue {

class FileUndo {
 public:
  // Notes the file's state now. Throws DosError when it cannot be asked.
  FileUndo(const platform::DosNames& names, std::string_view dos_name);

  struct Saved {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
  };

  bool existed() const { return existed_; }
  std::uint64_t old_size() const { return old_size_; }
  const std::vector<Saved>& saved() const { return saved_; }

  // Keeps the old bytes of record n of the open file, before it is
  // written, when the record lies inside the old length. Throws DosError.
  void Keep(const platform::RecordFile& file, std::uint32_t n);

  // An undo read back from a journal.
  static FileUndo FromJournal(const platform::DosNames& names, std::string_view dos_name, bool existed,
                              std::uint64_t old_size, std::vector<Saved> saved);
  // The layout journals had before the common one: the undo read from the
  // front of `bytes` (which then starts after it); nothing for bytes cut
  // short.
  static std::optional<FileUndo> ReadOldLayout(const platform::DosNames& names,
                                               std::string_view dos_name,
                                               std::span<const std::uint8_t>* bytes);
  // Why an undo read from a journal cannot be right for a file of records
  // of this length as it is now, or "" when it can: an old length past the
  // entry limit or past the file's present end (a change put back never
  // lengthens a file), saved bytes that are not one whole record inside it.
  // Throws DosError when the file cannot be asked its length.
  std::string Implausible(std::size_t record_length) const;

  // Puts the old bytes back and the old length; never throws (it runs while
  // another failure is on its way). False when a step failed; failure()
  // then gives the host's errno of the first step that failed.
  bool Restore() noexcept;
  int failure() const { return failure_; }

 private:
  struct Read {};
  FileUndo(Read, const platform::DosNames& names, std::string host)
      : names_(&names), host_(std::move(host)) {}

  const platform::DosNames* names_;
  std::string host_;
  bool existed_ = false;
  std::uint64_t old_size_ = 0;
  std::vector<Saved> saved_;
  int failure_ = 0;
};

}  // namespace catalogue
