/*
 * Builds and reads the bytes of a journal, with no file access of its own. Writing stamps each
 * record with a generation, a sequence number and a checksum. Reading checks the header first,
 * then walks from record to record by their lengths, and decides whether the first one that fails
 * is an ordinary end or damage. The same CRC-32C serves both directions, by processor instruction
 * where there is one and by tables otherwise. The records returned are views into the bytes read.
 */
#include "platform/journal_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace platform {
namespace {

// The first two offsets count from the start of the file, the kRecord ones from the head of a
// record.
constexpr std::size_t kGenerationAt = 12;
constexpr std::size_t kHeaderCrcAt = 28;
constexpr std::size_t kRecordGenerationAt = 8;
constexpr std::size_t kRecordSequenceAt = 12;
constexpr std::size_t kRecordCrcAt = 16;

// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), eight bytes at a
// time through eight tables.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// The first table holds the effect of one byte, and table k the effect of that byte followed by k
// zero bytes. For byte 0x80, seven plain shifts bring its bit to the bottom and the eighth applies
// the polynomial, so t[0][0x80] is 0x82F63B78.
constexpr CrcTables MakeTables() {
  CrcTables t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    t[0][b] = c;
  }
  for (std::size_t b = 0; b < 256; ++b) {
    for (std::size_t k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
  return t;
}

constexpr CrcTables kTables = MakeTables();

#if defined(__x86_64__)
// Most x86-64 processors compute the same checksum in one instruction per
// eight bytes (SSE4.2), some ten times faster than the tables: a save's
// journal record is checksummed as it is written.
bool HasCrcInstruction() {
  // Static, so the processor is asked once and later calls only read the answer.
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}

// The target attribute allows the instruction in this function alone, so the rest still runs on
// processors without it. Call it only after HasCrcInstruction has said yes. It takes and returns
// the inverted running value, as the inversions are left to Crc32c.
__attribute__((target("sse4.2"))) std::uint32_t CrcByInstruction(std::uint32_t c, const std::uint8_t* p,
                                                                  std::size_t n) {
  std::uint64_t c64 = c;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word = 0;
    // memcpy allows a word to start at any address, as a record's bytes need not be aligned.
    std::memcpy(&word, p, 8);
    c64 = _mm_crc32_u64(c64, word);
  }
  auto c32 = static_cast<std::uint32_t>(c64);
  for (; n > 0; ++p, --n) c32 = _mm_crc32_u8(c32, *p);
  return c32;
}
#endif

std::uint32_t Load32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t Load16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Store32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The checksum of a record whose head starts at r and which holds `length`
// bytes, its own checksum field counted as zeros.
std::uint32_t RecordCrc(const std::uint8_t* r, std::size_t length) {
  // Chains three runs: the 16 bytes before the field, four zeros in its place, and the rest from
  // byte 20. The length must be at least 20 or the last subtraction wraps; Examine checks this and
  // AppendJournalRecord adds the head itself.
  static constexpr std::uint8_t kZeros[4] = {};
  std::uint32_t crc = Crc32c({r, kRecordCrcAt});
  crc = Crc32c(kZeros, crc);
  return Crc32c({r + kRecordCrcAt + 4, length - kRecordCrcAt - 4}, crc);
}

bool AllZero(std::span<const std::uint8_t> b) {
  return std::all_of(b.begin(), b.end(), [](std::uint8_t x) { return x == 0; });
}

// What a record at `at` is: whole (with its length), or broken.
struct RecordAt {
  bool whole = false;
  std::uint32_t length = 0;
};

RecordAt Examine(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint32_t generation,
                 const JournalLimits& limits) {
  // Callers pass an `at` inside the bytes, so the subtraction cannot wrap.
  if (bytes.size() - at < kJournalRecordHeadBytes) return {};
  const std::uint8_t* r = bytes.data() + at;
  const std::uint32_t length = Load32(r);
  // The length is checked before the checksum relies on it. With 50 bytes left, a length of 60 is
  // refused here, and so is one of 19, less than a head.
  if (length < kJournalRecordHeadBytes || length > limits.max_record_bytes ||
      length > bytes.size() - at) {
    return {};
  }
  // The generation is compared because a record from before the journal was emptied still has a
  // sound checksum. The sequence number is left to ReadJournal, which knows which one is due.
  const bool whole = Load32(r + kRecordGenerationAt) == generation && Load16(r + 6) == 0 &&
                     Load32(r + kRecordCrcAt) == RecordCrc(r, length);
  return {whole, length};
}

JournalContents Damaged(std::string problem) {
  JournalContents c;
  c.state = JournalState::kDamaged;
  c.problem = std::move(problem);
  return c;
}

}  // namespace

std::uint32_t Crc32c(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  // The inversion here undoes the one at the end of an earlier call, so passing that call's result
  // as `crc` continues it: two pieces give the same checksum as their bytes in one run.
  std::uint32_t c = ~crc;
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
#if defined(__x86_64__)
  if (HasCrcInstruction()) return ~CrcByInstruction(c, p, n);
#endif
  for (; n >= 8; p += 8, n -= 8) {
    // The running value is mixed into the first four bytes only. The first byte has seven more
    // behind it in this step and so uses table 7, the eighth has none and uses table 0.
    const std::uint32_t lo = c ^ Load32(p);
    const std::uint32_t hi = Load32(p + 4);
    c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
        kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
        kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) c = (c >> 8) ^ kTables[0][(c ^ *p) & 0xFF];
  return ~c;
}

void PayloadWriter::PutWord(std::uint64_t v, int width) {
  // Lowest byte first: 0x1234 with width 2 is stored as 34 12.
  for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PayloadWriter::PutText(std::string_view text) {
  Put16(static_cast<std::uint16_t>(text.size()));
  for (char ch : text) bytes_.push_back(static_cast<std::uint8_t>(ch));
}

bool PayloadReader::TakeWord(int width, std::uint64_t* v) {
  const auto w = static_cast<std::size_t>(width);
  // Tested before *v or rest_ is touched, so a failed take leaves both as they were.
  if (rest_.size() < w) return false;
  *v = 0;
  for (std::size_t i = 0; i < w; ++i) *v |= std::uint64_t{rest_[i]} << (8 * i);
  rest_ = rest_.subspan(w);
  return true;
}

bool PayloadReader::Take8(std::uint8_t* v) {
  std::uint64_t w = 0;
  if (!TakeWord(1, &w)) return false;
  *v = static_cast<std::uint8_t>(w);
  return true;
}

bool PayloadReader::Take16(std::uint16_t* v) {
  std::uint64_t w = 0;
  if (!TakeWord(2, &w)) return false;
  *v = static_cast<std::uint16_t>(w);
  return true;
}

bool PayloadReader::Take32(std::uint32_t* v) {
  std::uint64_t w = 0;
  if (!TakeWord(4, &w)) return false;
  *v = static_cast<std::uint32_t>(w);
  return true;
}

bool PayloadReader::Take64(std::uint64_t* v) { return TakeWord(8, v); }

bool PayloadReader::TakeBytes(std::size_t n, std::span<const std::uint8_t>* out) {
  if (rest_.size() < n) return false;
  *out = rest_.first(n);
  rest_ = rest_.subspan(n);
  return true;
}

bool PayloadReader::TakeText(std::size_t max_length, std::string* out) {
  // Works on a copy, so that a text whose length was read but is too long, or whose bytes are
  // missing, does not leave the reader past the length.
  PayloadReader copy = *this;
  std::uint16_t length = 0;
  std::span<const std::uint8_t> b;
  if (!copy.Take16(&length) || length > max_length || !copy.TakeBytes(length, &b)) return false;
  out->assign(b.begin(), b.end());
  *this = copy;
  return true;
}

std::vector<std::uint8_t> JournalHeader(JournalKind kind, std::uint32_t generation) {
  // Starting from zeros also fills the reserved bytes 16 to 27, which ReadJournal requires to be
  // 0.
  std::vector<std::uint8_t> h(kJournalHeaderBytes, 0);
  std::copy(kJournalMagic.begin(), kJournalMagic.end(), h.begin());
  h[8] = static_cast<std::uint8_t>(kJournalLayout);
  h[9] = static_cast<std::uint8_t>(kJournalLayout >> 8);
  const auto k = static_cast<std::uint16_t>(kind);
  h[10] = static_cast<std::uint8_t>(k);
  h[11] = static_cast<std::uint8_t>(k >> 8);
  Store32(h.data() + kGenerationAt, generation);
  // Stored last, since it covers each field set above.
  Store32(h.data() + kHeaderCrcAt, Crc32c({h.data(), kHeaderCrcAt}));
  return h;
}

void AppendJournalRecord(std::uint32_t generation, std::uint32_t sequence, std::uint16_t type,
                         std::span<const std::uint8_t> payload, std::vector<std::uint8_t>* out) {
  // Kept as an offset because growing *out may move its bytes; the pointer is taken only after the
  // payload is in. For the same reason the payload must not be a view into *out.
  const std::size_t at = out->size();
  const std::size_t length = kJournalRecordHeadBytes + payload.size();
  out->resize(at + kJournalRecordHeadBytes, 0);
  out->insert(out->end(), payload.begin(), payload.end());
  std::uint8_t* r = out->data() + at;
  Store32(r, static_cast<std::uint32_t>(length));
  r[4] = static_cast<std::uint8_t>(type);
  r[5] = static_cast<std::uint8_t>(type >> 8);
  Store32(r + kRecordGenerationAt, generation);
  Store32(r + kRecordSequenceAt, sequence);
  // The checksum covers the length, type, generation and sequence, so it comes after them.
  Store32(r + kRecordCrcAt, RecordCrc(r, length));
}

JournalContents ReadJournal(std::span<const std::uint8_t> bytes, JournalKind kind,
                            const JournalLimits& limits) {
  // Compares as much of the magic as there is: a file of just "ARM" goes on and is damaged, being
  // shorter than its header, while an empty one is foreign.
  const std::size_t magic = std::min(bytes.size(), kJournalMagic.size());
  if (magic == 0 || !std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magic),
                                kJournalMagic.begin())) {
    return JournalContents{};
  }
  if (bytes.size() > limits.max_file_bytes) return Damaged("longer than a journal can be");
  if (bytes.size() < kJournalHeaderBytes) return Damaged("shorter than its header");
  const std::uint8_t* h = bytes.data();
  // The checksum goes before the fields, so that a wrong layout or kind is reported only from a
  // header that is otherwise sound.
  if (Load32(h + kHeaderCrcAt) != Crc32c({h, kHeaderCrcAt})) return Damaged("header checksum wrong");
  if (Load16(h + 8) != kJournalLayout) return Damaged("unknown layout");
  if (Load16(h + 10) != static_cast<std::uint16_t>(kind)) return Damaged("a journal of another kind");
  if (!AllZero({h + 16, 12})) return Damaged("reserved header bytes set");

  JournalContents c;
  c.state = JournalState::kRead;
  c.generation = Load32(h + kGenerationAt);
  std::uint64_t at = kJournalHeaderBytes;
  for (std::uint32_t sequence = 1; at < bytes.size(); ++sequence) {
    const RecordAt r = Examine(bytes, at, c.generation, limits);
    if (!r.whole) {
      // A cut leaves nothing whole behind the record it broke.
      if (r.length > 0 && at + r.length < bytes.size()) {
        // If the record at 32 claims 50 bytes but is broken, the place to look is 82. A whole
        // record there with sequence 2 means damage; anything else, such as zeros or an older
        // generation, makes 32 the end. When the length itself was unusable there is no place to
        // look, and the journal ends here too.
        const RecordAt next = Examine(bytes, at + r.length, c.generation, limits);
        if (next.whole && Load32(bytes.data() + at + r.length + kRecordSequenceAt) == sequence + 1) {
          return Damaged("a broken record before a whole one");
        }
      }
      break;
    }
    const std::uint8_t* p = bytes.data() + at;
    // A sound record of this generation with the wrong number is damage, not an end. The records
    // gathered so far are dropped, as Damaged returns fresh contents.
    if (Load32(p + kRecordSequenceAt) != sequence) return Damaged("records out of order");
    c.records.push_back({Load16(p + 4), bytes.subspan(static_cast<std::size_t>(at) + kJournalRecordHeadBytes,
                                                      r.length - kJournalRecordHeadBytes)});
    at += r.length;
  }
  c.end = at;
  // Zeros written ahead by a journal's growth also count as a tail, so true here does not by
  // itself mean that a write was cut short.
  c.tail = at < bytes.size();
  return c;
}

}  // namespace platform
