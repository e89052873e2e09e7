#pragma once
// Whole index files, apart from the engine's handles and pool:
//   - IndexFileWriter writes a complete file in one pass from keys given in
//     order, for rebuilding an index from scratch;
//   - CheckIndexFile reads a file on its own, walks the whole tree and
//     verifies the file's rules, for `ndxtool`, UTILITY's check, the
//     rebuild's check of what it wrote, and the tests.
// The bytes of the pages stay the engine's own business.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace index_engine {

inline constexpr int kPageSize = 512;
inline constexpr std::uint32_t kMaxPageNumber = 65535;

// The fields of a file's header page (page 0).
struct IndexHeader {
  bool layout3 = true;
  std::uint32_t root_page = 1;
  std::uint32_t next_free_page = 2;
  int key_length = 0;
  int entry_size = 0;
  int max_keys = 0;
  int key_type = 0;
  bool unique = false;
  std::string key_expression;
};

// Writes a complete index file in one pass from keys given in order,
// holding one page per level of the tree. The file has layout 3, character
// keys, duplicates allowed; its tree meets every rule the engine keeps:
//   - the leaves hold the keys in the given order, every page with an
//     eighth of its room left free for later inserts (with 10-byte keys 22
//     of 25 keys, 23 of 26 subtrees; packed full when the tree would not fit
//     the page numbers otherwise), except that the last pages of a level share what is left
//     evenly, so that no leaf is empty and no interior page has fewer than
//     two subtrees;
//   - each interior entry carries the largest key and record number of the
//     subtree it bounds, the last subtree is the trailing child;
//   - pages follow each other from 1 (the leaves first, the root last), the
//     header names the root and NextFreePage is the number of pages.
// No keys give the two-page file of a new index. Since the number of keys
// is known before the first, every page's number is known in advance, and
// each is handed over as soon as it is complete; the header comes last.
class IndexFileWriter {
 public:
  // Receives each complete page: its number and its kPageSize bytes.
  using PageSink = std::function<void(std::uint32_t page, const std::uint8_t* bytes)>;

  // Plans the tree of `count` keys of `key_length` bytes.
  IndexFileWriter(std::uint64_t count, int key_length, const std::string& key_expression,
                  PageSink sink);
  ~IndexFileWriter();
  IndexFileWriter(const IndexFileWriter&) = delete;
  IndexFileWriter& operator=(const IndexFileWriter&) = delete;

  // More keys of key_length bytes than this never fit: their leaves alone
  // would pass the last page number.
  static std::uint64_t MostKeys(int key_length);

  // False when the tree would need a page number above kMaxPageNumber;
  // nothing may then be added.
  bool fits() const;
  // The next key in order (key_length bytes, not below the one before)
  // with its record number.
  void Add(const std::uint8_t* key, std::uint32_t record);
  // Hands over the header; call once, after the count-th Add.
  void Finish();
  // These promises are checked in every build (platform/precondition.h).

 private:
  class Plan;
  std::unique_ptr<Plan> plan_;
};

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

// Reads an index file on its own, without the engine or its pool, walks the
// whole tree and verifies the file's rules: key order (equal keys allowed
// unless unique), every separator equal to the largest key below it and
// holding that entry's record number or 0 (as other writers leave it),
// leaves whose children are all 0 and interior pages whose children are
// all non-zero and that hold keys, counts within MaxKeys, child pages
// inside the file, no page reached twice, and a file length that matches
// NextFreePage. It never writes.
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
