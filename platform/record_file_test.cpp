#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "platform/small_disk.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

TEST(RecordFile, CreatesReadsPastEndAsZerosAndExtends) {
  TestFolder dir;
  DosNames names(HostFileSystem(), dir.path());
  RecordFile f;
  f.Open(names, "GUNS.MDR", 14);
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNS.MDR"));
  EXPECT_EQ(f.RecordCount(), 0u);

  std::array<std::uint8_t, 14> rec;
  rec.fill(0xAA);
  f.Read(3, rec);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 14>{}));

  rec.fill(7);
  f.Write(3, rec);
  EXPECT_EQ(std::filesystem::file_size(dir / "GUNS.MDR"), 42u);
  std::array<std::uint8_t, 14> back{};
  f.Read(3, back);
  EXPECT_EQ(back, rec);
  f.Read(1, back);
  EXPECT_EQ(back, (std::array<std::uint8_t, 14>{}));

  // A short last record reads as its bytes followed by zeros.
  std::filesystem::resize_file(dir / "GUNS.MDR", 30);
  f.Read(3, back);
  EXPECT_EQ(back[1], 7);
  EXPECT_EQ(back[2], 0);
  EXPECT_EQ(back[13], 0);

  // Several records in one read: the same bytes, zeros past the end.
  std::vector<std::uint8_t> three(3 * 14, 0xAA);
  f.ReadRecords(2, three);
  EXPECT_EQ(std::vector<std::uint8_t>(three.begin() + 14, three.begin() + 28),
            std::vector<std::uint8_t>(back.begin(), back.end()));
  EXPECT_EQ(std::vector<std::uint8_t>(three.begin() + 28, three.end()), std::vector<std::uint8_t>(14, 0));
  EXPECT_THROW(f.ReadRecords(1, std::span(three).first(20)), DosError);
}

TEST(RecordFile, FailuresBecomeErrorNumbers) {
  TestFolder dir;
  FaultyFileSystem faulty(HostFileSystem());
  DosNames names(faulty, dir.path(), [](char) { return std::string(); });
  RecordFile f;
  auto number_of = [](auto&& call) {
    try {
      call();
    } catch (const DosError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(number_of([&] { f.Open(names, "NOFOLDER\\GUNS.DAT", 196); }), 76);
  EXPECT_EQ(number_of([&] { f.Open(names, "A:GUNS.DAT", 196); }), 71);

  f.Open(names, "GUNS.DAT", 196);
  std::vector<std::uint8_t> rec(196, 1);
  faulty.Arm(1, ENOSPC, FaultyFileSystem::kWrite);
  EXPECT_EQ(number_of([&] { f.Write(1, rec); }), 61);
  faulty.Arm(1, EACCES, FaultyFileSystem::kWrite);
  EXPECT_EQ(number_of([&] { f.Write(1, rec); }), 70);
  faulty.Arm(1, EIO, FaultyFileSystem::kRead);
  EXPECT_EQ(number_of([&] { f.Read(1, rec); }), 72);
  EXPECT_EQ(number_of([&] { f.Read(0, rec); }), 5);
}

// A part of a record is written alone only inside the file; a record the
// file does not hold yet (nor one read past its end) is written whole, so
// the file never ends inside a record. The record's other bytes stay.
TEST(RecordFile, PartsOfRecordsKeepTheFileWhole) {
  TestFolder dir;
  DosNames names(HostFileSystem(), dir.path());
  RecordFile f;
  f.Open(names, "GUNS.MDR", 14);
  const std::array<std::uint8_t, 2> part = {'A', 'B'};
  std::array<std::uint8_t, 14> rec{};
  f.Read(6, rec);  // past the end: teaches nothing about the length
  f.WritePart(5, 2, part);
  EXPECT_EQ(std::filesystem::file_size(dir / "GUNS.MDR"), 70u);
  f.Read(5, rec);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 14>{0, 0, 'A', 'B'}));

  rec.fill(0xEE);
  f.Write(1, rec);
  f.WritePart(1, 12, part);
  f.WritePart(5, 0, part);
  EXPECT_EQ(std::filesystem::file_size(dir / "GUNS.MDR"), 70u);
  f.Read(1, rec);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 14>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                                0xEE, 0xEE, 0xEE, 'A', 'B'}));
  f.Read(5, rec);
  EXPECT_EQ(rec, (std::array<std::uint8_t, 14>{'A', 'B', 'A', 'B'}));
  EXPECT_THROW(f.WritePart(1, 13, part), DosError);
}

// Reserving takes the space of the records after the one asked for when
// the disk has it; a disk with room for a few records only still takes each
// of them, and the first that does not fit is refused (61) with the file
// as it was.
TEST(RecordFile, ANearlyFullDiskTakesEveryRecordThatFits) {
  TestFolder dir;
  SmallDisk disk(dir.path(), 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << "no small disk here (" << disk.refusal() << ")";
  DosNames names(HostFileSystem(), dir.path());
  RecordFile f;
  f.Open(names, "GUNS.DAT", 1000);
  disk.Fill(4096);
  const std::vector<std::uint8_t> rec(1000, 1);
  std::uint32_t n = 1;
  try {
    for (; n <= 10; ++n) {
      f.Reserve(n);
      f.ReserveAhead();
      f.Write(n, rec);
    }
  } catch (const DosError& e) {
    EXPECT_EQ(e.number, 61);
  }
  EXPECT_EQ(n, 5u) << "four records fit in the 4096 bytes left";
  EXPECT_EQ(std::filesystem::file_size(dir / "GUNS.DAT"), (n - 1) * 1000u);
}

}  // namespace
}  // namespace platform
