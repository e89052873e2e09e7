#pragma once
// Reading ahead through a RecordFile, for passes over many records: the
// window holds a block of records read with one call, so that a pass costs
// a call per block instead of one per record.
//
// A record taken from the window is what a read of the file would give:
// the window is filled again when the file (or any file sharing its change
// count) has been written, opened or closed since it was filled, and the
// caller drops it whenever another program may have written the file in
// between (a wait for a key, the end of the pass). Records past the end
// read as zero bytes, as they do from the file.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/record_file.h"

namespace platform {

class RecordWindow {
 public:
  // Tens of KiB: large enough that the call per block costs next to
  // nothing per record, small enough to stay in the processor's cache.
  static constexpr std::size_t kWindowBytes = 64 * 1024;

  // Record n (n >= 1) of file. Throws DosError as RecordFile::Read does.
  std::span<const std::uint8_t> Record(const RecordFile& file, std::uint32_t n);

  // The next Record call reads from the file.
  void Drop() noexcept { file_ = nullptr; }

 private:
  std::vector<std::uint8_t> bytes_;
  const RecordFile* file_ = nullptr;
  std::uint64_t changes_ = 0;
  std::uint32_t first_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace platform
