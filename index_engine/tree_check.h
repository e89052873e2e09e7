#pragma once
// Reads an index file on its own, without the engine or its pool, walks the
// whole tree and verifies the file's rules: key order (equal keys allowed
// unless unique), every separator equal to the largest key below it and
// holding that entry's record number or 0 (as other writers leave it),
// leaves whose children are all 0 and interior pages whose
// children are all non-zero and that hold keys, counts within MaxKeys, child
// pages inside the file, no page reached twice, and a file length that
// matches NextFreePage. It never writes. Serves `ndxtool check` and `dump`
// and the tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "index_engine/page_format.h"
#include "platform/file_system.h"

namespace index_engine {

struct CheckedEntry {
  std::string key;  // the stored bytes, or the text of a numeric key
  std::uint32_t record = 0;
};

struct IndexFileReport {
  bool readable = false;  // the file opened and its header passed
  IndexHeader header;
  std::uint64_t file_pages = 0;
  std::vector<CheckedEntry> entries;  // in the order of the walk
  std::vector<std::string> problems;  // empty for a sound file

  bool sound() const { return readable && problems.empty(); }
};

IndexFileReport CheckIndexFile(platform::FileSystem& fs, const std::string& host_path);

// The same walk and checks, handing each entry's stored key bytes (the
// header's key_length of them) and record number to `visit` in the order
// of the walk instead of keeping them (`entries` stays empty), so that a
// file of any size is checked in fixed memory.
using EntryVisitor =
    std::function<void(const IndexHeader& header, const std::uint8_t* key, std::uint32_t record)>;
IndexFileReport CheckIndexFile(platform::FileSystem& fs, const std::string& host_path,
                               const EntryVisitor& visit);

}  // namespace index_engine
