// The tree check of index_file.h: a walk over a file read on its own.

#include <cstring>
#include <optional>

#include "index_engine/index_file.h"
#include "index_engine/numeric_keys.h"
#include "index_engine/page_format.h"

namespace index_engine {
namespace {

// Deeper than any tree of 65,535 pages that splits pages in halves.
constexpr int kMaxDepth = 64;

// Owns a copy of the key bytes, because the page buffer they come from is local to one Walk call
// and is gone by the time the parent compares its separator.
struct KeyAndRecord {
  std::vector<std::uint8_t> key;
  std::uint32_t record = 0;
};

// Walks the tree depth first, so leaf entries arrive in key order and previous_ carries the order
// test across leaf boundaries. The report's header and file_pages must be filled before
// construction: the geometry and the size of visited_ come from them.
class Walker {
 public:
  Walker(platform::FileSystem& fs, platform::FileId file, IndexFileReport* report,
         const EntryVisitor* visit)
      : fs_(&fs), file_(file), r_(report), visit_(visit), g_(GeometryOf(report->header)),
        visited_(static_cast<std::size_t>(report->file_pages), false) {}

  void Run() { Walk(r_->header.root_page, 0); }

 private:
  void Problem(std::uint32_t page, const std::string& what) {
    r_->problems.push_back("page " + std::to_string(page) + ": " + what);
  }

  int Compare(const std::uint8_t* a, const std::uint8_t* b) const {
    if (r_->header.key_type != 0) return CompareNumericKeys(g_.layout3, a, b);
    return std::memcmp(a, b, static_cast<std::size_t>(g_.key_length));
  }

  void Collect(const TreePage& page, std::uint32_t page_no, int i) {
    const std::uint8_t* key = page.Key(i);
    if (previous_) {
      // The earlier entry is the left operand, so a positive result means the order fell. Equal
      // keys are a problem only in a unique index.
      const int c = Compare(previous_->key.data(), key);
      if (c > 0) Problem(page_no, "entry " + std::to_string(i) + " is out of key order");
      if (c == 0 && r_->header.unique) {
        Problem(page_no, "entry " + std::to_string(i) + " repeats a key of a unique index");
      }
    }
    // The optional is created once; later entries assign into the same vector and reuse its
    // storage.
    if (!previous_) previous_.emplace();
    previous_->key.assign(key, key + g_.key_length);
    previous_->record = page.RecordNo(i);
    if (visit_ != nullptr) {
      (*visit_)(r_->header, key, page.RecordNo(i));
      return;
    }
    CheckedEntry e;
    e.record = page.RecordNo(i);
    if (r_->header.key_type != 0) {
      e.key = NumericKeyText(g_.layout3, key, r_->header.key_type);
    } else {
      e.key.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(g_.key_length));
    }
    r_->entries.push_back(std::move(e));
  }

  // Walks the subtree and gives its largest entry (none when empty).
  std::optional<KeyAndRecord> Walk(std::uint32_t page_no, int depth) {
    // Page 0 holds the header and is never a tree page. This test also keeps the index into
    // visited_ within bounds.
    if (page_no == 0 || page_no >= r_->file_pages) {
      Problem(page_no, "lies outside the file");
      return std::nullopt;
    }
    if (visited_[page_no]) {
      Problem(page_no, "is reached twice");
      return std::nullopt;
    }
    // Marked before the children are walked, so a page that points back to itself or to an
    // ancestor is caught as reached twice.
    visited_[page_no] = true;
    // The root has depth 0, so depth 64 still passes and 65 is refused. This bounds the recursion,
    // where each level keeps a page buffer of its own.
    if (depth > kMaxDepth) {
      Problem(page_no, "lies deeper than " + std::to_string(kMaxDepth) + " levels");
      return std::nullopt;
    }
    PageBytes bytes;
    std::size_t got = 0;
    // file_pages is rounded up, so a cut-off last page passes the range test and is caught here by
    // its short read.
    if (fs_->Read(file_, std::uint64_t{page_no} * kPageSize, bytes.data(), kPageSize, &got) != 0 ||
        got != kPageSize) {
      Problem(page_no, "cannot be read whole");
      return std::nullopt;
    }
    TreePage page(bytes.data(), g_);
    // Tested before any entry is touched, since the loops below index the page by its key count.
    if (page.RawKeyCount() > static_cast<std::uint32_t>(g_.max_keys)) {
      Problem(page_no, "holds " + std::to_string(page.RawKeyCount()) + " keys, more than " +
                           std::to_string(g_.max_keys));
      return std::nullopt;
    }
    const int k = page.KeyCount();
    int children = 0;
    // A page of k keys has k + 1 child numbers, the last being the trailing child. With k = 3, a
    // count of 0 makes a leaf, 4 an interior page, and 1 to 3 a damaged mix.
    for (int i = 0; i <= k; ++i) children += page.Child(i) != 0 ? 1 : 0;
    if (children == 0) {
      // An empty root is allowed: it is an index without entries.
      if (k == 0 && page_no != r_->header.root_page) Problem(page_no, "is an empty leaf");
      for (int i = 0; i < k; ++i) Collect(page, page_no, i);
      if (k == 0) return std::nullopt;
      return KeyAndRecord{{page.Key(k - 1), page.Key(k - 1) + g_.key_length}, page.RecordNo(k - 1)};
    }
    if (children != k + 1) {
      Problem(page_no, "mixes leaf entries and child pages");
      return std::nullopt;
    }
    if (k == 0) Problem(page_no, "is an interior page without keys");
    for (int i = 0; i < k; ++i) {
      const std::optional<KeyAndRecord> max = Walk(page.Child(i), depth + 1);
      // An empty or unreadable subtree has no largest key to compare; what was wrong below is
      // already reported.
      if (!max) continue;
      // The engine copies the largest entry's record number into its
      // separator; other writers leave 0 there, which readers never use.
      const std::uint32_t record = page.RecordNo(i);
      if (Compare(max->key.data(), page.Key(i)) != 0 || (record != 0 && record != max->record)) {
        Problem(page_no, "separator " + std::to_string(i) +
                             " differs from the largest key below it (record " +
                             std::to_string(max->record) + ")");
      }
    }
    // The trailing child has no separator in this page. Its largest entry is handed up, to be
    // compared with the separator of an ancestor.
    std::optional<KeyAndRecord> max = Walk(page.Child(k), depth + 1);
    // When the trailing subtree gives nothing, the last separator stands in, so that the ancestors
    // still have a key to compare.
    if (!max && k > 0) max = KeyAndRecord{{page.Key(k - 1), page.Key(k - 1) + g_.key_length},
                                          page.RecordNo(k - 1)};
    return max;
  }

  platform::FileSystem* fs_;
  platform::FileId file_;
  IndexFileReport* r_;
  const EntryVisitor* visit_;  // null: the entries are kept in the report
  Geometry g_;
  std::vector<bool> visited_;
  std::optional<KeyAndRecord> previous_;
};

}  // namespace

IndexFileReport CheckIndexFile(platform::FileSystem& fs, const std::string& host_path) {
  // The null pointer becomes an empty function, which makes the walk keep the entries in the
  // report.
  return CheckIndexFile(fs, host_path, nullptr);
}

IndexFileReport CheckIndexFile(platform::FileSystem& fs, const std::string& host_path,
                               const EntryVisitor& visit) {
  IndexFileReport report;
  platform::FileId file = 0;
  if (fs.Open(host_path, platform::OpenHow::kExisting, false, &file, platform::Links::kFollowed) != 0) {
    report.problems.push_back("the file cannot be opened");
    return report;
  }
  PageBytes page0;
  std::size_t got = 0;
  std::uint64_t size = 0;
  // The tests run in this order so that the header is decoded only from a page read whole.
  if (fs.Read(file, 0, page0.data(), kPageSize, &got) != 0 || got != kPageSize ||
      fs.Size(file, &size) != 0 || !DecodeHeader(page0, &report.header)) {
    report.problems.push_back("not an index file: the header fails the test");
    fs.Close(file);
    return report;
  }
  report.readable = true;
  // Rounded up: two whole pages and one byte count as three pages.
  report.file_pages = (size + kPageSize - 1) / kPageSize;
  // A wrong length is recorded but does not stop the check; the tree is still walked within the
  // pages the file has.
  if (size != report.header.next_free_page * std::uint64_t{kPageSize}) {
    report.problems.push_back("the file is " + std::to_string(size) +
                              " bytes long, the header's next free page " +
                              std::to_string(report.header.next_free_page) + " asks for " +
                              std::to_string(report.header.next_free_page * kPageSize));
  }
  Walker(fs, file, &report, visit ? &visit : nullptr).Run();
  fs.Close(file);
  return report;
}

}  // namespace index_engine
