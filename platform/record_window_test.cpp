#include "platform/record_window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

constexpr std::size_t kLength = 100;  // a window of 655 records
constexpr std::uint32_t kPerWindow = RecordWindow::kWindowBytes / kLength;

std::vector<std::uint8_t> Filled(std::uint8_t b) { return std::vector<std::uint8_t>(kLength, b); }

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

// A file of `records` records, record n holding the byte n % 251 + 1.
struct WindowFile {
  explicit WindowFile(std::uint32_t records) : names(HostFileSystem(), dir.path()) {
    file.Open(names, "DATA.DAT", kLength);
    for (std::uint32_t n = 1; n <= records; ++n) file.Write(n, Filled(Byte(n)));
  }
  static std::uint8_t Byte(std::uint32_t n) { return static_cast<std::uint8_t>(n % 251 + 1); }
  std::vector<std::uint8_t> Read(std::uint32_t n) const {
    std::vector<std::uint8_t> out(kLength);
    file.Read(n, out);
    return out;
  }
  TestFolder dir;
  DosNames names;
  RecordFile file;
};

TEST(RecordWindow, GivesWhatAReadGivesAcrossWindowsAndPastTheEnd) {
  WindowFile f(kPerWindow + 10);
  // A short last record: its bytes, then zeros.
  std::filesystem::resize_file(f.dir / "DATA.DAT", (kPerWindow + 10) * kLength - 40);
  RecordWindow w;
  for (std::uint32_t n : {1u, 2u, kPerWindow, kPerWindow + 1, kPerWindow + 9, kPerWindow + 10,
                          kPerWindow + 11, 5000u, 3u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Copy(w.Record(f.file, n)), f.Read(n));
  }
  EXPECT_EQ(Copy(w.Record(f.file, 5000)), std::vector<std::uint8_t>(kLength, 0));
  std::vector<std::uint8_t> last = Filled(WindowFile::Byte(kPerWindow + 10));
  std::fill(last.end() - 40, last.end(), 0);
  EXPECT_EQ(Copy(w.Record(f.file, kPerWindow + 10)), last);
  EXPECT_THROW(w.Record(f.file, 0), DosError);
  RecordFile closed;
  EXPECT_THROW(w.Record(closed, 1), DosError);
}

TEST(RecordWindow, AWriteThroughAnyFileSharingTheCountIsSeenAtOnce) {
  WindowFile f(20);
  RecordFile other;  // another file of the same program, sharing the count
  std::uint64_t changes = 0;
  f.file.CountChangesIn(&changes);
  other.CountChangesIn(&changes);
  other.Open(f.names, "OTHER.DAT", 10);
  RecordWindow w;
  ASSERT_EQ(w.Record(f.file, 1)[0], WindowFile::Byte(1));

  // Through the same file, inside the window and past the end of the file.
  f.file.Write(2, Filled(0xEE));
  EXPECT_EQ(w.Record(f.file, 2)[0], 0xEE);
  EXPECT_EQ(w.Record(f.file, 30)[0], 0);
  f.file.Write(30, Filled(0xDD));
  EXPECT_EQ(w.Record(f.file, 30)[0], 0xDD);

  // A write through the other file makes the window read afresh, so a
  // change made by another handle before it is seen too.
  RecordFile outside;
  outside.Open(f.names, "DATA.DAT", kLength);
  outside.Write(3, Filled(0xCC));
  other.Write(1, std::vector<std::uint8_t>(10, 1));
  EXPECT_EQ(w.Record(f.file, 3)[0], 0xCC);

  // Another handle's write is seen once the window is dropped.
  outside.Write(4, Filled(0xBB));
  w.Drop();
  EXPECT_EQ(w.Record(f.file, 4)[0], 0xBB);
}

TEST(RecordWindow, AFailedReadLeavesNoWindow) {
  FaultyFileSystem faulty(HostFileSystem());
  TestFolder dir;
  DosNames names(faulty, dir.path());
  RecordFile file;
  file.Open(names, "DATA.DAT", kLength);
  file.Write(1, Filled(9));
  RecordWindow w;
  faulty.Arm(1, EIO, FaultyFileSystem::kRead);
  EXPECT_THROW(w.Record(file, 1), DosError);
  EXPECT_EQ(w.Record(file, 1)[0], 9);
}

}  // namespace
}  // namespace platform
