// Putting a file back: the old bytes of the records kept and the old length
// (or the file's absence), straight from memory and through the stored form
// a journal holds.

#include "catalogue/upkeep/file_undo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/files/file_test_support.h"
#include "platform/file_snapshot_test_support.h"
#include "platform/faulty_file_system.h"

namespace catalogue {
namespace {

constexpr std::size_t kLength = 4;

// Changes records 2 and 5 of a file of three 4-byte records (the second
// lies past the old end) and gives the undo that kept them first.
FileUndo ChangeRecords(TestCatalogue& t) {
  FileUndo undo(t.dos_names, "F.DAT");
  platform::RecordFile f;
  f.Open(t.dos_names, "F.DAT", kLength);
  undo.Keep(f, 2);
  undo.Keep(f, 5);
  f.Write(2, Bytes("NEW2"));
  f.Write(5, Bytes("NEW5"));
  f.Close();
  return undo;
}

// The layout journals had before the common one: the flag, the old length,
// the count of old records, then each record's offset, length and bytes.
std::vector<std::uint8_t> OldLayoutOf(const FileUndo& undo) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&](std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(undo.existed() ? 1 : 0, 1);
  put(undo.old_size(), 8);
  put(undo.saved().size(), 4);
  for (const FileUndo::Saved& s : undo.saved()) {
    put(s.offset, 8);
    put(s.bytes.size(), 4);
    bytes.insert(bytes.end(), s.bytes.begin(), s.bytes.end());
  }
  return bytes;
}

// The undo itself, or the one read back from what a journal stores: the
// fields its records hold, and the layout before them.
FileUndo Stored(const FileUndo& undo, const platform::DosNames& names) {
  const FileUndo fields = FileUndo::FromJournal(names, "F.DAT", undo.existed(), undo.old_size(), undo.saved());
  std::vector<std::uint8_t> journal = OldLayoutOf(fields);
  journal.push_back('X');  // what the next part of a journal holds
  std::span<const std::uint8_t> rest(journal);
  std::optional<FileUndo> back = FileUndo::ReadOldLayout(names, "F.DAT", &rest);
  EXPECT_TRUE(back.has_value());
  EXPECT_EQ(rest.size(), 1u) << "reading stops where the undo ends";
  return std::move(*back);
}

class FileUndoForms : public testing::TestWithParam<bool> {
 protected:
  FileUndo Form(const FileUndo& undo, const platform::DosNames& names) const {
    return GetParam() ? Stored(undo, names) : undo;
  }
};

TEST_P(FileUndoForms, PutsBackTheOldBytesAndLength) {
  TestCatalogue t;
  const ByteVector old = Bytes("AAAABBBBCCCC");
  t.Store("F.DAT", old);
  FileUndo undo = Form(ChangeRecords(t), t.dos_names);
  ASSERT_EQ(t.Load("F.DAT").size(), 5 * kLength);
  EXPECT_TRUE(undo.existed());
  EXPECT_TRUE(undo.Restore());
  EXPECT_TRUE(platform::SameFile("F.DAT", t.Load("F.DAT"), old));
}

TEST_P(FileUndoForms, RemovesAFileThatWasNotThere) {
  TestCatalogue t;
  FileUndo undo = Form(ChangeRecords(t), t.dos_names);
  EXPECT_FALSE(undo.existed());
  EXPECT_TRUE(undo.Restore());
  EXPECT_FALSE(t.Exists("F.DAT"));
  EXPECT_TRUE(undo.Restore()) << "a file already gone is as it was";
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndStored, FileUndoForms, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("Stored") : std::string("InMemory");
                         });

TEST(FileUndo, AStoredFormCutShortAnywhereReadsAsNothing) {
  TestCatalogue t;
  t.Store("F.DAT", Bytes("AAAABBBBCCCC"));
  const std::vector<std::uint8_t> journal = OldLayoutOf(ChangeRecords(t));
  for (std::size_t cut = 0; cut < journal.size(); ++cut) {
    std::span<const std::uint8_t> rest(journal.data(), cut);
    EXPECT_FALSE(FileUndo::ReadOldLayout(t.dos_names, "F.DAT", &rest).has_value()) << cut;
  }
}

TEST(FileUndo, AFailedStepIsReportedWithItsErrno) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue t(faulty);
  t.Store("F.DAT", Bytes("AAAABBBBCCCC"));
  FileUndo undo = ChangeRecords(t);
  faulty.Arm(1, EIO, platform::FaultyFileSystem::kWrite);
  EXPECT_FALSE(undo.Restore());
  EXPECT_EQ(undo.failure(), EIO);
  faulty.Disarm();
  EXPECT_TRUE(undo.Restore()) << "the next try puts everything back";
  EXPECT_EQ(t.Load("F.DAT"), Bytes("AAAABBBBCCCC"));
}

}  // namespace
}  // namespace catalogue
