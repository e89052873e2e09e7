// The undo journal beside an index: the layout before the common one is
// still undone, journals that cannot be obeyed are set aside with the index
// left as it is, and synced journals force an update to the disk.

#include "index_engine/undo_journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "index_engine/engine_test_support.h"
#include "platform/case_name.h"
#include "platform/journal_format.h"

namespace index_engine {
namespace {

using platform::FaultyFileSystem;

// A record of the layout before the common one: page, FNV-1a checksum,
// old length, serial, the page.
std::string OldRecord(std::uint32_t page, std::uint32_t old_length, std::uint32_t serial,
                      const std::string& bytes) {
  std::string r(16, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(r.data());
  Store32(p, page);
  Store32(p + 8, old_length);
  Store32(p + 12, serial);
  r += bytes;
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i >= 4 && i < 8) continue;
    h = (h ^ static_cast<std::uint8_t>(r[i])) * 16777619u;
  }
  Store32(reinterpret_cast<std::uint8_t*>(r.data()) + 4, h);
  return r;
}

// A journal in the common layout with one page image per (page, old
// length) pair.
std::string Journal(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& images,
                    std::uint16_t type = 1) {
  std::vector<std::uint8_t> j = platform::JournalHeader(platform::JournalKind::kIndexUndo, 3);
  std::uint32_t sequence = 1;
  for (const auto& [page, old_length] : images) {
    platform::PayloadWriter w;
    w.Put32(page);
    w.Put32(old_length);
    w.PutBytes(std::vector<std::uint8_t>(kPageSize, 0xEE));
    platform::AppendJournalRecord(3, sequence++, type, w.bytes(), &j);
  }
  return std::string(j.begin(), j.end());
}

class UndoJournalTest : public EngineTest {
 protected:
  // IX.NDX with 25 keys: one full leaf at page 1.
  void MakeFullLeaf() {
    IndexHandle h = Create("IX");
    for (int i = 1; i <= 25; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
    Close(&h);
  }
};

// A journal a kill left in the layout before the common one: the split of
// the 26th key undone from its header and leaf images.
TEST_F(UndoJournalTest, TheLayoutBeforeIsStillUndone) {
  MakeFullLeaf();
  const std::string before = Bytes("IX.NDX");
  IndexHandle h = Open("IX");
  ASSERT_EQ(engine_.InsertKey(h, Numbered(26), 26), IndexStatus::kDone);
  Close(&h);
  ASSERT_EQ(Bytes("IX.NDX").size(), 4u * kPageSize);
  const auto size = static_cast<std::uint32_t>(before.size());
  WriteBytes("IX.JNL", OldRecord(1, size, 7, before.substr(512, 512)) +
                           OldRecord(0, size, 7, before.substr(0, 512)) +
                           OldRecord(1, size, 6, std::string(512, 'x')));  // an earlier update's
  const IndexJournalRecovery r = RecoverIndexJournal(names_, "IX");
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.undone);
  EXPECT_TRUE(r.aside.empty());
  EXPECT_EQ(Bytes("IX.NDX"), before);
  EXPECT_FALSE(std::filesystem::exists(Path("IX.JNL")));
}

// The last record cut short was being written, so its page was not yet
// overwritten: the images before it are applied, without a word.
TEST_F(UndoJournalTest, ACutLastRecordIsPassedOver) {
  MakeFullLeaf();
  std::string j = Journal({{1, 1024}, {0, 1024}});
  j.resize(j.size() - 100);
  WriteBytes("IX.JNL", j);
  const IndexJournalRecovery r = RecoverIndexJournal(names_, "IX");
  EXPECT_TRUE(r.undone);
  EXPECT_TRUE(r.aside.empty());
  EXPECT_EQ(Bytes("IX.NDX").substr(512, 512), std::string(512, '\xEE'));
  EXPECT_NE(Bytes("IX.NDX").substr(0, 4), std::string(4, '\xEE'));
}

struct HostileCase {
  const char* name;
  std::function<std::string(const std::string& index_bytes)> journal;
};

class HostileUndoJournal : public UndoJournalTest, public testing::WithParamInterface<HostileCase> {};

// Each must leave the index as it is, keep the journal aside for the user
// and say why; the index then opens as it is.
TEST_P(HostileUndoJournal, IsSetAsideAndNeverObeyed) {
  MakeFullLeaf();
  const std::string before = Bytes("IX.NDX");
  WriteBytes("IX.JNL", GetParam().journal(before));
  const std::string journal = Bytes("IX.JNL");
  const IndexJournalRecovery r = RecoverIndexJournal(names_, "IX");
  EXPECT_EQ(r.error, 0);
  EXPECT_FALSE(r.undone);
  EXPECT_EQ(r.aside, Path("IX.JNL.DAMAGED"));
  EXPECT_FALSE(r.problem.empty());
  EXPECT_EQ(Bytes("IX.NDX"), before);
  EXPECT_EQ(Bytes("IX.JNL.DAMAGED"), journal) << "kept as it was";
  EXPECT_FALSE(std::filesystem::exists(Path("IX.JNL")));
  IndexHandle h = Open("IX");
  Close(&h);
  EXPECT_EQ(Bytes("IX.NDX"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, HostileUndoJournal,
    testing::Values(
        // 528 bytes, checksum right, page 3,000,000 and old length 1.5 GB.
        HostileCase{"old_layout_page_past_the_limit",
                    [](const std::string&) { return OldRecord(3000000, 1500000000, 1, std::string(512, 'x')); }},
        HostileCase{"old_layout_length_past_the_file",
                    [](const std::string& ix) {
                      return OldRecord(1, static_cast<std::uint32_t>(ix.size() + 512), 1, std::string(512, 'x'));
                    }},
        HostileCase{"page_past_65535", [](const std::string&) { return Journal({{70000, 1u << 25}}); }},
        HostileCase{"old_length_past_65536_pages",
                    [](const std::string&) { return Journal({{1, (1u << 25) + 512}}); }},
        HostileCase{"old_length_past_the_file", [](const std::string&) { return Journal({{1, 4096}}); }},
        HostileCase{"page_outside_the_old_length", [](const std::string&) { return Journal({{2, 1024}}); }},
        HostileCase{"records_disagree", [](const std::string&) { return Journal({{1, 1024}, {0, 512}}); }},
        HostileCase{"a_record_of_another_type", [](const std::string&) { return Journal({{1, 1024}}, 2); }},
        HostileCase{"wrong_checksum_before_a_whole_record",
                    [](const std::string&) {
                      std::string j = Journal({{1, 1024}, {0, 1024}});
                      j[100] ^= 1;
                      return j;
                    }},
        HostileCase{"too_long", [](const std::string&) { return Journal({{1, 1024}}) + std::string(200000, '\0'); }},
        HostileCase{"too_short", [](const std::string&) { return std::string("ARMOJRNL\1\0\1\0", 12); }},
        HostileCase{"a_journal_of_another_kind",
                    [](const std::string&) {
                      const std::vector<std::uint8_t> h = platform::JournalHeader(platform::JournalKind::kSave, 1);
                      return std::string(h.begin(), h.end());
                    }}),
    platform::CaseName());

// With synced journals a split forces its journal before its first page
// write, and its pages and the emptied journal before it ends; an insert
// that writes one page syncs nothing, and without the option nothing is
// synced at all.
TEST_F(UndoJournalTest, SyncedJournalsForceAnUpdateOfSeveralPages) {
  MakeFullLeaf();
  const std::string before = Bytes("IX.NDX");
  for (const bool synced : {true, false}) {
    WriteBytes("IX.NDX", before);
    IndexEngine engine(names_, EngineOptions{.synced_journals = synced});
    IndexHandle h = 0;
    IndexDescription d;
    ASSERT_EQ(engine.OpenIndex(&h, "IX", kOpenExisting, &d), IndexStatus::kDone);
    faulty_.Arm(1000, EIO, FaultyFileSystem::kSync);
    ASSERT_EQ(engine.InsertKey(h, Numbered(26), 26), IndexStatus::kDone);
    EXPECT_EQ(faulty_.calls_seen(), synced ? 3 : 0) << "a split";
    faulty_.Arm(1000, EIO, FaultyFileSystem::kSync);
    ASSERT_EQ(engine.InsertKey(h, Numbered(27), 27), IndexStatus::kDone);
    EXPECT_EQ(faulty_.calls_seen(), 0) << "one page";
    faulty_.Disarm();
    ASSERT_EQ(engine.CloseIndex(&h), IndexStatus::kDone);
    EXPECT_TRUE(Check("IX.NDX").sound());
  }
}

}  // namespace
}  // namespace index_engine
