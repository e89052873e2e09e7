// Any bytes as a journal of the common layout, read under limits the input
// chooses. A journal read must be the whole records in order, each within
// the limits, and nothing else: written again from what was read it gives
// back the bytes up to its end. Cut anywhere it must read as the records
// that the cut leaves whole (what a kill leaves), and a record appended at
// its end must read as one more.
//
// Input: the kind (first byte), the longest record and the longest file
// (a byte each, in steps), then the journal's bytes.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/fuzz_input.h"
#include "platform/journal_format.h"

namespace {

using platform::FuzzCheck;
using platform::JournalContents;
using platform::JournalState;

bool SameRecords(std::span<const platform::JournalRecord> a, std::span<const platform::JournalRecord> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.type == y.type && std::ranges::equal(x.payload, y.payload);
         });
}

// The bytes of the header and the records read, made again.
std::vector<std::uint8_t> Written(platform::JournalKind kind, const JournalContents& c) {
  std::vector<std::uint8_t> out = platform::JournalHeader(kind, c.generation);
  std::uint32_t sequence = 1;
  for (const platform::JournalRecord& r : c.records) {
    platform::AppendJournalRecord(c.generation, sequence++, r.type, r.payload, &out);
  }
  return out;
}

void CheckRead(std::span<const std::uint8_t> bytes, platform::JournalKind kind,
               const platform::JournalLimits& limits, const JournalContents& c) {
  FuzzCheck(c.problem.empty(), "a journal read with a problem");
  FuzzCheck(bytes.size() >= platform::kJournalHeaderBytes && bytes.size() <= limits.max_file_bytes,
            "a journal read that its length refuses");
  FuzzCheck(c.end >= platform::kJournalHeaderBytes && c.end <= bytes.size() && c.tail == (c.end < bytes.size()),
            "a journal's end outside its bytes");
  for (const platform::JournalRecord& r : c.records) {
    FuzzCheck(r.payload.size() + platform::kJournalRecordHeadBytes <= limits.max_record_bytes,
              "a record read past the longest one");
  }
  const std::vector<std::uint8_t> again = Written(kind, c);
  FuzzCheck(std::ranges::equal(again, bytes.first(static_cast<std::size_t>(c.end))),
            "the records read, written again, are not the journal's bytes");

  // A cut: the records it leaves whole, and nothing else.
  const std::size_t cut = platform::kJournalHeaderBytes +
                          platform::Crc32c(bytes) % (bytes.size() - platform::kJournalHeaderBytes + 1);
  const JournalContents shorter = ReadJournal(bytes.first(cut), kind, limits);
  FuzzCheck(shorter.state == JournalState::kRead, "a journal cut short is not read");
  std::size_t whole = 0;
  for (std::uint64_t at = platform::kJournalHeaderBytes; whole < c.records.size(); ++whole) {
    at += platform::kJournalRecordHeadBytes + c.records[whole].payload.size();
    if (at > cut) break;
  }
  FuzzCheck(SameRecords(shorter.records, std::span(c.records).first(whole)),
            "a journal cut short reads other records than those the cut leaves whole");

  // One more record where the last whole one ends.
  const std::vector<std::uint8_t> payload = {1, 2, 3};
  if (c.end + platform::kJournalRecordHeadBytes + payload.size() > limits.max_file_bytes ||
      platform::kJournalRecordHeadBytes + payload.size() > limits.max_record_bytes) {
    return;
  }
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.end));
  platform::AppendJournalRecord(c.generation, static_cast<std::uint32_t>(c.records.size() + 1), 9, payload, &longer);
  const JournalContents added = ReadJournal(longer, kind, limits);
  FuzzCheck(added.state == JournalState::kRead && added.records.size() == c.records.size() + 1 &&
                SameRecords(std::span(added.records).first(c.records.size()), c.records) &&
                added.records.back().type == 9 && std::ranges::equal(added.records.back().payload, payload) &&
                !added.tail,
            "a record appended at a journal's end is not read as one more");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto kind = static_cast<platform::JournalKind>(1 + data[0] % 4);
  const platform::JournalLimits limits{platform::kJournalHeaderBytes + std::uint64_t{data[2]} * 64,
                                       static_cast<std::uint32_t>(platform::kJournalRecordHeadBytes + data[1] * 4)};
  const std::span<const std::uint8_t> bytes(data + 3, size - 3);
  const JournalContents c = ReadJournal(bytes, kind, limits);
  const std::size_t magic = std::min(bytes.size(), platform::kJournalMagic.size());
  const bool foreign = magic == 0 || !std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magic),
                                                 platform::kJournalMagic.begin());
  FuzzCheck(foreign == (c.state == JournalState::kForeign), "a journal taken for another layout, or the reverse");
  if (c.state == JournalState::kDamaged) {
    FuzzCheck(!c.problem.empty() && c.records.empty(), "damage without its problem, or with records");
  } else if (c.state == JournalState::kRead) {
    CheckRead(bytes, kind, limits, c);
  }
  return 0;
}
