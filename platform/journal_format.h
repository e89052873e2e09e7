#pragma once
// The one layout of every journal the programs keep: the index undo
// journals, the import's, the restore's and the save journal. A journal is
// a header followed by records, each with its own checksum, so that a
// reader can tell a whole record from one a kill or a power cut left half
// written, and from bytes that were never a record. What each kind's
// records hold (their type and payload) is the business of the code that
// writes and recovers that kind; journal.md beside this file lists them.
//
// Header (32 bytes):
//   OFFSET SIZE DESCRIPTION
//   0      8    magic "ARMOJRNL"
//   8      2    layout version, 1
//   10     2    kind (JournalKind)
//   12     4    generation: changes whenever the journal is emptied
//   16     12   reserved, 0
//   28     4    CRC-32C of bytes 0..27
//
// Record (20 bytes of head, then the payload):
//   OFFSET SIZE DESCRIPTION
//   0      4    length of the whole record, head included
//   4      2    type, by kind
//   6      2    reserved, 0
//   8      4    generation: the header's
//   12     4    sequence number: 1 for the first record, then one more each
//   16     4    CRC-32C of the whole record, these four bytes taken as 0
//   20     ...  payload
//
// All numbers are unsigned little-endian. Records follow each other with
// no gap; the first one that is not whole ends the journal. Such an end is
// what a cut leaves at the tail of a journal that is appended to (a record
// half written, or bytes of an earlier generation after the last record)
// and is passed over. A broken record followed by a whole record of the
// same generation, a header that fails its checks or a journal longer than
// its kind allows cannot come from a cut: the journal is damaged.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kJournalMagic = "ARMOJRNL";
inline constexpr std::uint16_t kJournalLayout = 1;
inline constexpr std::size_t kJournalHeaderBytes = 32;
inline constexpr std::size_t kJournalRecordHeadBytes = 20;

enum class JournalKind : std::uint16_t {
  kIndexUndo = 1,  // NAME.JNL beside an index: old pages of an update
  kImport = 2,     // GUNS.IMP: the catalogue's files before an import
  kRestore = 3,    // RESTORE.JNL: the files a restore replaces or removes
  kSave = 4,       // GUNS.SAV: the writes of the saves since the last flush
};

// How large a journal of a kind may be: a longer file or record is damage.
struct JournalLimits {
  std::uint64_t max_file_bytes = 0;
  std::uint32_t max_record_bytes = 0;  // head included
};

std::uint32_t Crc32c(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Appends little-endian numbers and bytes to a record's payload.
class PayloadWriter {
 public:
  void Put8(std::uint8_t v) { bytes_.push_back(v); }
  void Put16(std::uint16_t v) { PutWord(v, 2); }
  void Put32(std::uint32_t v) { PutWord(v, 4); }
  void Put64(std::uint64_t v) { PutWord(v, 8); }
  void PutBytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void PutText(std::string_view text);  // its length (2 bytes), then its bytes
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // Starts a new payload in the room of the last one.
  void Clear() { bytes_.clear(); }

 private:
  void PutWord(std::uint64_t v, int width);
  std::vector<std::uint8_t> bytes_;
};

// Takes numbers and bytes from the front of a payload; every Take fails
// (false, nothing taken) when too few bytes are left, so that no length
// read from a journal is ever trusted.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
  bool Take8(std::uint8_t* v);
  bool Take16(std::uint16_t* v);
  bool Take32(std::uint32_t* v);
  bool Take64(std::uint64_t* v);
  bool TakeBytes(std::size_t n, std::span<const std::uint8_t>* out);
  bool TakeText(std::size_t max_length, std::string* out);
  bool AtEnd() const { return rest_.empty(); }

 private:
  bool TakeWord(int width, std::uint64_t* v);
  std::span<const std::uint8_t> rest_;
};

std::vector<std::uint8_t> JournalHeader(JournalKind kind, std::uint32_t generation);
void AppendJournalRecord(std::uint32_t generation, std::uint32_t sequence, std::uint16_t type,
                         std::span<const std::uint8_t> payload, std::vector<std::uint8_t>* out);

struct JournalRecord {
  std::uint16_t type = 0;
  std::span<const std::uint8_t> payload;  // into the bytes read
};

enum class JournalState {
  kForeign,  // does not begin with the magic: not in this layout
  kRead,     // header sound; the records are the whole ones in order
  kDamaged,  // see problem
};

struct JournalContents {
  JournalState state = JournalState::kForeign;
  std::string problem;  // kDamaged: what is wrong, in a few words
  std::uint32_t generation = 0;
  std::vector<JournalRecord> records;
  std::uint64_t end = 0;  // just past the last whole record
  bool tail = false;      // bytes follow `end` (a record cut short, or older ones)
};

// Reads a journal of `kind` from its bytes, which must outlive the result.
JournalContents ReadJournal(std::span<const std::uint8_t> bytes, JournalKind kind,
                            const JournalLimits& limits);

}  // namespace platform
