#pragma once
// Sorted runs of fixed-size entries read back as one sorted sequence: the
// runs lie in a temporary file (written whole by the process that reads
// them, in the host's order) or one lies in memory; each run's entries are
// read a block at a time and the runs merged through a heap, so that the
// memory taken is a block per run whatever the runs hold. Used by the index
// rebuild's and check's keys and by the reports' entries.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/files/host_files.h"

namespace catalogue {

// Less(a, b) orders the entries; each run is sorted by it.
template <typename Entry, typename Less>
class RunMerge {
 public:
  // A run in the file: where its first entry lies, in bytes, and how many.
  struct Run {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
  };

  // One run, in memory, which must outlive this.
  explicit RunMerge(std::span<const Entry> run) { sources_.push_back({0, 0, {}, run.data(), run.data() + run.size()}); }
  // Runs in `file`, which must outlive this, each read `block` entries at a
  // time.
  RunMerge(const NewFile& file, const std::vector<Run>& runs, std::size_t block)
      : file_(&file), block_(std::max<std::size_t>(block, 1)) {
    for (const Run& r : runs) sources_.push_back({r.offset, r.count, {}, nullptr, nullptr});
  }

  // The next entry in order, or null after the last; valid until the next
  // call. Throws DosError when a run cannot be read.
  const Entry* Next() {
    if (!started_) Start();
    if (heap_.empty()) return nullptr;
    Source& s = sources_[heap_.front()];
    current_ = *s.at++;
    if (s.at == s.end && !Refill(s)) {
      heap_.front() = heap_.back();
      heap_.pop_back();
    }
    if (!heap_.empty()) SiftDown(0);
    return &current_;
  }

 private:
  struct Source {
    std::uint64_t offset;     // in the file, of the next entry to load
    std::uint64_t remaining;  // entries not yet loaded
    std::vector<Entry> buffer;
    const Entry* at;  // the next entry, in the buffer or the run in memory
    const Entry* end;
  };

  void Start() {
    started_ = true;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (sources_[i].at != sources_[i].end || Refill(sources_[i])) heap_.push_back(i);
    }
    for (std::size_t i = heap_.size() / 2; i-- > 0;) SiftDown(i);
  }

  bool Refill(Source& s) {
    if (s.remaining == 0) return false;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(s.remaining, block_));
    s.buffer.resize(n);
    file_->Read(s.offset, s.buffer.data(), n * sizeof(Entry));
    s.offset += n * sizeof(Entry);
    s.remaining -= n;
    s.at = s.buffer.data();
    s.end = s.at + n;
    return true;
  }

  bool Before(std::size_t a, std::size_t b) const { return Less()(*sources_[heap_[a]].at, *sources_[heap_[b]].at); }

  void SiftDown(std::size_t i) {
    for (;;) {
      std::size_t least = i;
      for (std::size_t c = 2 * i + 1; c <= 2 * i + 2 && c < heap_.size(); ++c) {
        if (Before(c, least)) least = c;
      }
      if (least == i) return;
      std::swap(heap_[i], heap_[least]);
      i = least;
    }
  }

  const NewFile* file_ = nullptr;
  std::size_t block_ = 1;
  std::vector<Source> sources_;
  std::vector<std::size_t> heap_;  // sources with entries left, a heap on their next entries
  Entry current_{};                // the entry Next gave last
  bool started_ = false;
};

}  // namespace catalogue
