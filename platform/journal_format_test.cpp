/*
 * Builds journals in memory and checks what ReadJournal makes of them whole, cut short, emptied or
 * spoiled, then does the like with JournalFile on a real file. Several tests start from
 * ThreeRecords, 103 bytes laid out as a 32-byte header and records of 23, 23 and 25 bytes, and
 * spoil bytes at offsets counted from that layout. A change to the format therefore moves offsets
 * in more than one test. The checksum and the payload reader and writer are tested on their own.
 */
#include "platform/journal_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/case_name.h"
#include "platform/journal_file.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first number is the longest file that is read. The 103 bytes of ThreeRecords stay well below
// it, and the damage case for length goes one byte past it, to 4097.
constexpr JournalLimits kLimits{4096, 256};

Bytes Payload(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string Text(std::span<const std::uint8_t> b) { return std::string(b.begin(), b.end()); }

// A journal of generation 7 with three records, "one", "two" and "three".
Bytes ThreeRecords() {
  // The records have to repeat the header's generation and count their sequence from 1, or the
  // reader would not give all three back. The type 2 in the middle shows whether a type stays with
  // its record.
  Bytes j = JournalHeader(JournalKind::kSave, 7);
  AppendJournalRecord(7, 1, 1, Payload("one"), &j);
  AppendJournalRecord(7, 2, 2, Payload("two"), &j);
  AppendJournalRecord(7, 3, 1, Payload("three"), &j);
  return j;
}

std::vector<std::string> Texts(const JournalContents& c) {
  std::vector<std::string> t;
  for (const JournalRecord& r : c.records) t.push_back(Text(r.payload));
  return t;
}

TEST(JournalFormat, Crc32cIsTheCastagnoliChecksum) {
  EXPECT_EQ(Crc32c(Payload("123456789")), 0xE3069283u);
  // A checksum can be carried on in pieces: the finished value for "1234" goes in as the start for
  // "56789", and the result equals that of the nine digits in one go.
  EXPECT_EQ(Crc32c(Payload("56789"), Crc32c(Payload("1234"))), 0xE3069283u);
  EXPECT_EQ(Crc32c(Bytes(32, 0)), 0x8A9136AAu);
}

// The checksum a bit at a time, against which every length and alignment
// of the fast ways (eight bytes at a time, the tail byte by byte) is held.
std::uint32_t BitByBitCrc32c(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    c ^= b;
    // The register moves right, low bit first, and the constant is mixed in when a one bit drops
    // out, so eight rounds use up one byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
  }
  return ~c;
}

TEST(JournalFormat, Crc32cOfEveryLengthAndAlignment) {
  Bytes data(100);
  // 37 is odd, so the 100 values differ from each other even after the cut to a byte (i = 7 gives
  // 270, stored as 14). A byte taken from the wrong place thus shows in the checksum.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // Eight neighbouring starts cover each alignment to eight bytes, and the lengths begin at 0, so
  // the empty span is held to the slow way too.
  for (std::size_t from = 0; from < 8; ++from) {
    for (std::size_t length = 0; from + length <= data.size(); ++length) {
      const std::span<const std::uint8_t> part(data.data() + from, length);
      ASSERT_EQ(Crc32c(part), BitByBitCrc32c(part)) << "from " << from << ", length " << length;
    }
  }
}

TEST(JournalFormat, HeaderAndRecordBytes) {
  const Bytes j = ThreeRecords();
  const Bytes magic(j.begin(), j.begin() + 8);
  EXPECT_EQ(Text(magic), "ARMOJRNL");
  // Numbers are stored low byte first: the generation fills bytes 12 to 15 as 7, 0, 0, 0.
  EXPECT_EQ(Bytes(j.begin() + 8, j.begin() + 16), (Bytes{1, 0, 4, 0, 7, 0, 0, 0}));
  EXPECT_EQ(Bytes(j.begin() + 16, j.begin() + 28), Bytes(12, 0));
  // The first record: length 23, type 1, generation 7, sequence 1.
  EXPECT_EQ(Bytes(j.begin() + 32, j.begin() + 48),
            (Bytes{23, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}));
  // A record has 20 bytes in front of its payload. The first starts at 32, so its text lies at 52,
  // and its length of 23 counts the 20 as well as the 3 of text.
  EXPECT_EQ(Text({j.data() + 52, 3}), "one");
  EXPECT_EQ(j.size(), 32u + 23 + 23 + 25);

  const JournalContents c = ReadJournal(j, JournalKind::kSave, kLimits);
  ASSERT_EQ(c.state, JournalState::kRead);
  EXPECT_EQ(c.generation, 7u);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(c.records[1].type, 2);
  EXPECT_EQ(c.end, j.size());
  EXPECT_FALSE(c.tail);
}

// Cut anywhere inside its last record, or with that record's bytes of any
// one sector lost, a journal reads as the records before it: that is what a
// kill or a power cut leaves, not damage.
TEST(JournalFormat, ACutLastRecordEndsTheJournal) {
  const Bytes whole = ThreeRecords();
  // The last record is 20 + 5 bytes for "three", so it starts at 103 - 25 = 78.
  const std::size_t last = whole.size() - 25;
  for (std::size_t cut = last; cut < whole.size(); ++cut) {
    const Bytes j(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const JournalContents c = ReadJournal(j, JournalKind::kSave, kLimits);
    ASSERT_EQ(c.state, JournalState::kRead) << cut;
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"one", "two"})) << cut;
    EXPECT_EQ(c.end, last);
    // A cut at 78 falls between two records and leaves nothing over; from 79 on, the bytes of the
    // unfinished record are reported as a tail.
    EXPECT_EQ(c.tail, cut > last);
  }
  for (std::size_t at = last; at < whole.size(); ++at) {
    Bytes j = whole;
    // One flipped bit anywhere in the last record, its length included, drops that record alone,
    // because no whole record follows it. The same flip in an earlier record is damage, as the
    // cases below show.
    j[at] ^= 0x40;
    EXPECT_EQ(Texts(ReadJournal(j, JournalKind::kSave, kLimits)), (std::vector<std::string>{"one", "two"}))
        << at;
  }
}

// An emptied journal has a header of a new generation in front of the old
// records, which no longer count.
TEST(JournalFormat, RecordsOfAnEarlierGenerationDoNotCount) {
  Bytes j = ThreeRecords();
  const Bytes next = JournalHeader(JournalKind::kSave, 8);
  // Only the 32 header bytes change. The first old record still starts right behind them but
  // carries generation 7, so reading stops at once and the old records are the tail.
  std::copy(next.begin(), next.end(), j.begin());
  const JournalContents c = ReadJournal(j, JournalKind::kSave, kLimits);
  ASSERT_EQ(c.state, JournalState::kRead);
  EXPECT_TRUE(c.records.empty());
  EXPECT_EQ(c.end, kJournalHeaderBytes);
  EXPECT_TRUE(c.tail);
}

struct DamageCase {
  const char* name;
  std::function<void(Bytes*)> spoil;
};

class JournalDamage : public testing::TestWithParam<DamageCase> {};

// Damage yields no records at all, not even those that are still whole, and a text that says what
// is wrong.
TEST_P(JournalDamage, IsNotRead) {
  Bytes j = ThreeRecords();
  GetParam().spoil(&j);
  const JournalContents c = ReadJournal(j, JournalKind::kSave, kLimits);
  EXPECT_EQ(c.state, JournalState::kDamaged);
  EXPECT_FALSE(c.problem.empty());
  EXPECT_TRUE(c.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalDamage,
    testing::Values(
        DamageCase{"shorter_than_its_header", [](Bytes* j) { j->resize(20); }},
        DamageCase{"longer_than_its_kind_allows", [](Bytes* j) { j->resize(kLimits.max_file_bytes + 1); }},
        DamageCase{"header_checksum_wrong", [](Bytes* j) { (*j)[13] ^= 1; }},
        DamageCase{"another_kind", [](Bytes* j) {
                     const Bytes h = JournalHeader(JournalKind::kImport, 7);
                     std::copy(h.begin(), h.end(), j->begin());
                   }},
        DamageCase{"a_broken_record_before_a_whole_one", [](Bytes* j) { (*j)[53] ^= 1; }},
        DamageCase{"records_out_of_order", [](Bytes* j) {
                     Bytes k = JournalHeader(JournalKind::kSave, 7);
                     // The record is sound in itself, but its sequence is 2 where the first of a
                     // journal has to be 1.
                     AppendJournalRecord(7, 2, 1, Payload("one"), &k);
                     *j = k;
                   }}),
    CaseName());

TEST(JournalFormat, ForeignBytesAreNotAJournal) {
  // This text shares its first four letters with the magic and differs at the fifth, so it is
  // another format and not a cut header. An empty file is foreign as well.
  EXPECT_EQ(ReadJournal(Payload("ARMOTHEK IMPORT JOURNAL 1\n"), JournalKind::kImport, kLimits).state,
            JournalState::kForeign);
  EXPECT_EQ(ReadJournal(Bytes(), JournalKind::kImport, kLimits).state, JournalState::kForeign);
  // The magic cut short is a header cut short.
  EXPECT_EQ(ReadJournal(Payload("ARMO"), JournalKind::kImport, kLimits).state, JournalState::kDamaged);
}

TEST(JournalFormat, PayloadReaderNeverReadsPastTheEnd) {
  PayloadWriter w;
  w.Put8(1);
  w.Put16(0x0203);
  w.Put32(0x04050607);
  w.Put64(0x08090A0B0C0D0E0Full);
  w.PutText("ARMS");
  PayloadReader r(w.bytes());
  std::uint8_t a = 0;
  std::uint16_t b = 0;
  std::uint32_t c = 0;
  std::uint64_t d = 0;
  std::string t;
  ASSERT_TRUE(r.Take8(&a) && r.Take16(&b) && r.Take32(&c) && r.Take64(&d));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0x0203);
  EXPECT_EQ(c, 0x04050607u);
  EXPECT_EQ(d, 0x08090A0B0C0D0E0Full);
  // The text is tried on a copy of the reader, so r still stands in front of it for the take that
  // follows.
  EXPECT_FALSE(PayloadReader(r).TakeText(3, &t)) << "a text longer than allowed";
  ASSERT_TRUE(r.TakeText(4, &t));
  EXPECT_EQ(t, "ARMS");
  EXPECT_TRUE(r.AtEnd());
  std::span<const std::uint8_t> s;
  EXPECT_FALSE(r.Take8(&a));
  EXPECT_FALSE(r.TakeBytes(1, &s));

  PayloadWriter lying;
  // The limit of 1000 passed below would allow 500, so it is the lack of bytes that makes the take
  // fail. The length itself must stay unread, which the Take16 after it proves.
  lying.Put16(500);  // a text length past the bytes there are
  PayloadReader l(lying.bytes());
  EXPECT_FALSE(l.TakeText(1000, &t));
  EXPECT_TRUE(l.Take16(&b)) << "a failed take takes nothing";
}

TEST(JournalFile, AppendsEmptiesAndGrowsAhead) {
  TestFolder dir;
  const std::string path = dir / "GUNS.SAV";
  JournalFile f;
  ASSERT_EQ(f.Create(HostFileSystem(), path, JournalKind::kSave, 1024), 0);
  ASSERT_EQ(f.Append(3, Payload("first")), 0);
  ASSERT_EQ(f.Append(3, Payload("second")), 0);
  EXPECT_EQ(f.records(), 2u);
  // The two records need only 25 + 26 bytes, but the file already has the full step of 1024 behind
  // its header.
  EXPECT_EQ(std::filesystem::file_size(path), kJournalHeaderBytes + 1024);

  const auto read = [&] {
    Bytes b;
    bool too_long = false;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a lambda that
    // returns bytes does not allow.
    EXPECT_EQ(ReadJournalFile(HostFileSystem(), path, 1 << 20, &b, &too_long), 0);
    return b;
  };
  Bytes b = read();
  EXPECT_EQ(Texts(ReadJournal(b, JournalKind::kSave, {1 << 20, 256})), (std::vector<std::string>{"first", "second"}));

  ASSERT_EQ(f.Empty(), 0);
  // "third" makes a record as long as "first". Were the old "second" still in the file, it would
  // follow directly with the next sequence number, and only its generation would keep it out.
  ASSERT_EQ(f.Append(3, Payload("third")), 0);
  b = read();
  const JournalContents c = ReadJournal(b, JournalKind::kSave, {1 << 20, 256});
  EXPECT_EQ(c.generation, 2u);
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"third"}));
  EXPECT_EQ(std::filesystem::file_size(path), kJournalHeaderBytes + 1024) << "written over in place";

  bool too_long = false;
  // Too long is told by the flag, not by an error code, and b, which held the last read, has to
  // come back empty.
  EXPECT_EQ(ReadJournalFile(HostFileSystem(), path, 100, &b, &too_long), 0);
  EXPECT_TRUE(too_long);
  EXPECT_TRUE(b.empty());
  f.Close(true);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(JournalFile, SetAsideKeepsEveryEarlierOne) {
  TestFolder dir;
  for (const char* aside : {"GUNS.IMP.DAMAGED", "GUNS.IMP.DAMAGED2", "GUNS.IMP.DAMAGED3"}) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is set aside. The folder keeps the earlier ones, which is why the number in the expected
    // name rises.
    std::ofstream(dir / "GUNS.IMP") << aside;
    std::string path;
    ASSERT_EQ(SetAsideJournal(HostFileSystem(), dir / "GUNS.IMP", &path), 0);
    EXPECT_EQ(path, dir / aside);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "GUNS.IMP"));
}

}  // namespace
}  // namespace platform
