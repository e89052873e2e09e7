// Failing writes, headers that lag behind their pages, the page number
// limit, and damaged files: each must end in a status, never in a silent
// loss, a crash or a hang.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

using platform::FaultyFileSystem;

class FaultTest : public EngineTest {
 protected:
  IndexHandle Filled(const std::string& name, int from, int to, int mode = kCreateNew) {
    IndexHandle h = Create(name, {}, mode);
    for (int i = from; i <= to; ++i) EXPECT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
    return h;
  }
  // Opens NAME in an engine of its own and runs `first` on it whole, then
  // `update` as a process killed at its n-th write or truncation: from
  // then on nothing reaches the files, and the handle is abandoned without
  // a close. True when the update finished before its n-th write.
  bool KilledAt(int n, const std::string& name,
                const std::function<void(IndexEngine&, IndexHandle)>& first,
                const std::function<void(IndexEngine&, IndexHandle)>& update) {
    IndexEngine killed(names_);
    IndexHandle h = 0;
    IndexDescription d;
    EXPECT_EQ(killed.OpenIndex(&h, name, kOpenExisting, &d), IndexStatus::kDone);
    first(killed, h);
    faulty_.Arm(n, EIO, FaultyFileSystem::kWrite | FaultyFileSystem::kTruncate, true);
    update(killed, h);
    const bool finished = faulty_.calls_seen() < n;
    faulty_.Disarm();
    return finished;
  }
  // The header and the last three pages of a large sparse file.
  std::string Tail(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::string head(512, '\0'), tail(3 * 512, '\0');
    in.read(head.data(), 512);
    in.seekg(-3 * 512, std::ios::end);
    in.read(tail.data(), 3 * 512);
    return head + tail;
  }
  void Patch32(std::string* bytes, std::size_t at, std::uint32_t v) {
    Store32(reinterpret_cast<std::uint8_t*>(bytes->data()) + at, v);
  }
};

TEST_F(FaultTest, FailedPageWritesAreReported) {
  // The 26th key splits the root: sibling, old page, new root and header
  // are written; whichever write fails, the insert reports it.
  for (int n = 1; n <= 4; ++n) {
    IndexHandle h = Filled("W", 1, 25, kCreateReplace);
    faulty_.Arm(n, ENOSPC, FaultyFileSystem::kWrite);
    EXPECT_EQ(engine_.InsertKey(h, Numbered(26), 26), IndexStatus::kIoFailure) << "write " << n;
    faulty_.Disarm();
    (void)engine_.CloseIndex(&h);
    EXPECT_EQ(h, 0);
  }
  // A deferred handle meets the failure when it closes.
  IndexHandle h = Create("DEF", {}, kCreateNew | kDeferredWrites);
  ASSERT_EQ(engine_.InsertKey(h, Numbered(1), 1), IndexStatus::kDone);
  faulty_.Arm(1, EIO, FaultyFileSystem::kWrite, true);
  EXPECT_EQ(engine_.CloseIndex(&h), IndexStatus::kIoFailure);
  EXPECT_EQ(h, 0);
  faulty_.Disarm();
  h = Open("DEF");  // the slot was freed and the file is still an index
  Close(&h);
}

// A flush writes a deferred handle's pages, keeps the position, and syncs
// the file only when something was written since the last one; a failed
// sync is reported and tried again by the next flush.
TEST_F(FaultTest, FlushSyncsOnlyWhatWasWritten) {
  IndexHandle h = Create("FL", {}, kCreateNew | kDeferredWrites);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
  std::string key;
  double record = 0;
  ASSERT_EQ(engine_.FindKey(h, &key, &record, FindMode::kFirst), IndexStatus::kDone);

  faulty_.Arm(1, EIO, FaultyFileSystem::kSync);
  EXPECT_EQ(engine_.FlushIndex(h), IndexStatus::kIoFailure);
  faulty_.Arm(1000, EIO, FaultyFileSystem::kSync | FaultyFileSystem::kWrite);
  EXPECT_EQ(engine_.FlushIndex(h), IndexStatus::kDone);
  EXPECT_EQ(faulty_.calls_seen(), 1);  // the sync again; the pages were written
  EXPECT_EQ(engine_.FlushIndex(h), IndexStatus::kDone);
  EXPECT_EQ(faulty_.calls_seen(), 1);  // nothing written since
  faulty_.Disarm();

  ASSERT_EQ(engine_.FindKey(h, &key, &record, FindMode::kNext), IndexStatus::kDone);
  EXPECT_EQ(record, 2);
  EXPECT_EQ(engine_.FlushIndex(25), IndexStatus::kBadHandle);  // a handle not open
  Close(&h);
  const IndexFileReport r = Check("FL.NDX");
  EXPECT_TRUE(r.sound());
  EXPECT_EQ(r.entries.size(), 3u);
}

// A failed page write part-way through an insert or a delete: the update
// is finished in the pool and its pages reach the file later, so that after
// the close the file is sound and holds every key it should. A failed
// reservation, or a disk that is full from the n-th call that would make
// the file longer (and stays full through the close), refuses the insert
// before its first write: the file stays byte for byte as it was. Sizes
// from one leaf to three levels, so that leaf, interior and root splits and
// the separator updates of a delete all meet the failure at each of their
// writes.
TEST_F(FaultTest, AFailedWriteOrAFullDiskLosesNoKey) {
  struct Failure {
    const char* what;
    bool may_refuse;  // the insert may be refused whole
    void (*arm)(FaultyFileSystem&, int n);
    int (*seen)(const FaultyFileSystem&);
  };
  const Failure failures[] = {
      {"write", false, [](FaultyFileSystem& f, int n) { f.Arm(n, ENOSPC, FaultyFileSystem::kWrite); },
       [](const FaultyFileSystem& f) { return f.calls_seen(); }},
      {"reservation or write", true,
       [](FaultyFileSystem& f, int n) { f.Arm(n, EIO, FaultyFileSystem::kWrite | FaultyFileSystem::kReserve); },
       [](const FaultyFileSystem& f) { return f.calls_seen(); }},
      {"full disk at growth", true, [](FaultyFileSystem& f, int n) { f.FillDiskAt(n); },
       [](const FaultyFileSystem& f) { return f.growths_seen(); }},
  };
  for (int keys = 20; keys <= 700; keys += keys < 80 ? 1 : 37) {
    for (const bool insert : {true, false}) {
      for (const Failure& failure : failures) {
        for (int n = 1; n <= 5; ++n) {
          SCOPED_TRACE(std::to_string(keys) + (insert ? " keys, insert, " : " keys, delete, ") +
                       failure.what + " " + std::to_string(n));
          IndexHandle h = Filled("MID", 1, keys, kCreateReplace);
          Close(&h);
          const std::string before = Bytes("MID.NDX");
          h = Open("MID");
          failure.arm(faulty_, n);
          const IndexStatus st = insert ? engine_.InsertKey(h, Numbered(keys + 1), keys + 1)
                                        : engine_.DeleteKey(h, Numbered(keys), keys);
          const bool fired = failure.seen(faulty_) >= n;
          EXPECT_EQ(st, fired ? IndexStatus::kIoFailure : IndexStatus::kDone);
          (void)engine_.CloseIndex(&h);
          faulty_.Disarm();
          faulty_.FillDiskAt(0);
          const IndexFileReport r = Check("MID.NDX");
          ASSERT_TRUE(r.sound()) << (r.problems.empty() ? "unreadable" : r.problems[0]);
          const bool refused = insert && fired && failure.may_refuse && r.entries.size() == static_cast<std::size_t>(keys);
          if (refused) {
            ASSERT_TRUE(Bytes("MID.NDX") == before) << "a refused insert changed the file";
            continue;
          }
          const std::size_t want = static_cast<std::size_t>(insert ? keys + 1 : keys - 1);
          ASSERT_EQ(r.entries.size(), want);
          for (std::size_t i = 0; i < want; ++i) ASSERT_EQ(r.entries[i].record, i + 1);
          if (!fired) break;
        }
      }
    }
  }
}

TEST_F(FaultTest, FailedCreationDeletesTheFile) {
  for (int n = 1; n <= 2; ++n) {
    faulty_.Arm(n, ENOSPC, FaultyFileSystem::kWrite);
    IndexHandle h = 9;
    IndexDescription d;
    EXPECT_EQ(engine_.OpenIndex(&h, "NEW", kCreateNew, &d), IndexStatus::kNotAnIndex);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("NEW.NDX")));
  }
  faulty_.Disarm();
  IndexHandle h = Filled("OLD", 1, 100);
  Close(&h);
  faulty_.Arm(1, EIO, FaultyFileSystem::kTruncate);
  IndexDescription d;
  EXPECT_EQ(engine_.OpenIndex(&h, "OLD", kOpenAndEmpty, &d), IndexStatus::kNotAnIndex);
  EXPECT_EQ(h, 0);
  faulty_.Arm(1, EACCES, FaultyFileSystem::kOpen);
  EXPECT_EQ(engine_.OpenIndex(&h, "OLD", kOpenExisting, &d), static_cast<IndexStatus>(5));
}

TEST_F(FaultTest, ALaggingHeaderNeverLeadsToOverwrittenPages) {
  IndexHandle h = Filled("LAG", 1, 400);
  Close(&h);
  const std::string old_header = Bytes("LAG.NDX").substr(0, 512);
  h = Open("LAG");
  for (int i = 401; i <= 500; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
  Close(&h);
  // As if the program had ended without writing its last header.
  std::string bytes = Bytes("LAG.NDX");
  ASSERT_EQ(old_header.substr(0, 4), bytes.substr(0, 4)) << "the root must not have moved";
  bytes.replace(0, 512, old_header);
  WriteBytes("LAG.NDX", bytes);
  h = Open("LAG");
  for (int i = 501; i <= 700; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
  Close(&h);
  const IndexFileReport r = Check("LAG.NDX");
  EXPECT_TRUE(r.sound()) << (r.problems.empty() ? "" : r.problems[0]);
  EXPECT_EQ(r.entries.size(), 700u);
}

TEST_F(FaultTest, NoPageNumberAbove65535IsEverNeeded) {
  IndexHandle h = Create("FULL");
  Close(&h);
  std::string bytes = Bytes("FULL.NDX");
  Patch32(&bytes, 4, 65532);  // next free page near the limit
  WriteBytes("FULL.NDX", bytes);
  h = Open("FULL");
  IndexStatus st = IndexStatus::kDone;
  int i = 0;
  while (st == IndexStatus::kDone && i < 1000) {
    ++i;
    st = engine_.InsertKey(h, Numbered(i), i);
  }
  EXPECT_EQ(st, IndexStatus::kIndexFull);
  // Pages 65532..65534 were used: root split, then one leaf split.
  EXPECT_EQ(std::filesystem::file_size(Path("FULL.NDX")), 65535u * 512);
  const std::string before = Tail("FULL.NDX");
  EXPECT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kIndexFull);
  EXPECT_EQ(Tail("FULL.NDX"), before);
  // Inserts that need no new page still work.
  ASSERT_EQ(engine_.InsertKey(h, Numbered(0), 0), IndexStatus::kDone);
  Close(&h);
  const IndexFileReport r = Check("FULL.NDX");
  EXPECT_TRUE(r.sound()) << (r.problems.empty() ? "" : r.problems[0]);
  EXPECT_EQ(r.entries.size(), static_cast<std::size_t>(i));
  std::filesystem::remove(Path("FULL.NDX"));
}

TEST_F(FaultTest, DamagedPagesGiveAStatus) {
  // 26 keys: root page 3 over leaves 1 and 2.
  IndexHandle h = Filled("BASE", 1, 26);
  Close(&h);
  const std::string base = Bytes("BASE.NDX");
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    std::size_t truncate_to;  // 0: keep the length
  };
  const Case cases[] = {
      {"root count above MaxKeys", 3 * 512, 26, 0},
      {"leaf count above MaxKeys", 1 * 512, 200, 0},
      {"child beyond the file", 3 * 512 + 4, 9, 0},
      {"trailing child beyond the file", 3 * 512 + 24, 70000, 0},
      {"child is the root itself", 3 * 512 + 4, 3, 0},
      {"interior page without keys", 3 * 512, 0, 0},
      {"page cut short", 0, 0, 2 * 512 + 100},
  };
  for (const Case& c : cases) {
    std::string bytes = base;
    if (c.truncate_to != 0) {
      bytes.resize(c.truncate_to);
    } else {
      Patch32(&bytes, c.at, c.value);
    }
    WriteBytes("BAD.NDX", bytes);
    h = Open("BAD");
    ASSERT_NE(h, 0) << c.what;
    std::string key = "K";
    double record = -1;
    const FindMode modes[] = {FindMode::kFirst, FindMode::kLast, FindMode::kExact, FindMode::kAfter};
    int failures = 0;
    for (FindMode m : modes) {
      for (int step = 0; step < 40; ++step) {
        key = "K000";
        const IndexStatus st = Find(h, step == 0 ? m : FindMode::kNext, &key, &record);
        if (st == IndexStatus::kDamaged) ++failures;
        if (st != IndexStatus::kDone) break;
      }
    }
    EXPECT_GT(failures, 0) << c.what;
    // Updates fail when their path meets the damage: try both leaves.
    const bool insert_failed = engine_.InsertKey(h, Numbered(5), 5) != IndexStatus::kDone;
    EXPECT_TRUE(engine_.InsertKey(h, Numbered(30), 30) != IndexStatus::kDone || insert_failed) << c.what;
    const bool delete_failed = engine_.DeleteKey(h, Numbered(6), 6) != IndexStatus::kDone;
    EXPECT_TRUE(engine_.DeleteKey(h, Numbered(26), 26) != IndexStatus::kDone || delete_failed) << c.what;
    (void)engine_.CloseIndex(&h);
    EXPECT_FALSE(Check("BAD.NDX").sound()) << c.what;
  }
}

TEST_F(FaultTest, EveryTruncationGivesAStatusOrAnIndex) {
  IndexHandle h = Filled("T", 1, 60);
  Close(&h);
  const std::string base = Bytes("T.NDX");
  for (std::size_t length = 0; length < base.size(); length += 7) {
    WriteBytes("CUT.NDX", base.substr(0, length));
    IndexDescription d;
    if (engine_.OpenIndex(&h, "CUT", kOpenExisting, &d) != IndexStatus::kDone) {
      EXPECT_EQ(h, 0);
      continue;
    }
    std::string key;
    double record = 0;
    int steps = 0;
    for (IndexStatus st = Find(h, FindMode::kFirst, &key, &record);
         st == IndexStatus::kDone && steps < 1000; st = Find(h, FindMode::kNext, &key, &record)) {
      ++steps;
    }
    EXPECT_LE(steps, 60);
    (void)engine_.InsertKey(h, Numbered(7), 7);
    (void)engine_.CloseIndex(&h);
  }
}

}  // namespace
}  // namespace index_engine

namespace index_engine {
namespace {

// A process killed at any write of an update: from the n-th write (or
// truncation) on nothing reaches the file, the handle is abandoned without
// a close, and another engine opens the file. It must be sound and hold
// exactly the entries from before the update, or from after it when the
// update had finished. The updates run from one leaf to three levels and
// include root, interior and leaf splits and deletes that empty a leaf or
// change its largest key, so that every multi-page write order is cut at
// each of its writes.
TEST_F(FaultTest, AKillAtAnyWriteOfAnUpdateLeavesASoundIndex) {
  using Entries = std::vector<std::pair<std::string, std::uint32_t>>;
  auto entries = [&] {
    IndexFileReport r = Check("KILL.NDX");
    EXPECT_TRUE(r.sound()) << (r.problems.empty() ? "unreadable" : r.problems.front());
    Entries e;
    for (const CheckedEntry& c : r.entries) e.emplace_back(c.key, c.record);
    return e;
  };
  for (const int size : {20, 60, 800}) {
    {
      IndexHandle h = Create("KILL", {}, kCreateReplace);
      for (int i = 1; i <= size; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
      Close(&h);
    }
    // Appends that fill and split the last leaf, a duplicate in the
    // middle, then deletes from the end until the last leaf empties.
    struct Update { bool insert; int key; std::uint32_t record; };
    std::vector<Update> updates;
    for (int i = 1; i <= 30; ++i) updates.push_back({true, size + i, static_cast<std::uint32_t>(size + i)});
    updates.push_back({true, size / 2, 99999});
    for (int i = 30; i >= -15; --i) updates.push_back({false, size + i, 0});
    for (const Update& u : updates) {
      const std::string before_bytes = Bytes("KILL.NDX");
      const Entries before = entries();
      for (int n = 1;; ++n) {
        WriteBytes("KILL.NDX", before_bytes);
        const bool finished = KilledAt(n, "KILL", [](IndexEngine&, IndexHandle) {},
                                       [&](IndexEngine& killed, IndexHandle h) {
                                         (void)(u.insert ? killed.InsertKey(h, Numbered(u.key), u.record)
                                                         : killed.DeleteKey(h, Numbered(u.key), u.record));
                                       });
        IndexHandle h = Open("KILL");
        Close(&h);
        EXPECT_FALSE(std::filesystem::exists(Path("KILL.JNL")));
        const Entries now = entries();
        if (finished) {
          EXPECT_NE(now, before) << "size " << size << " key " << u.key;
          break;  // the file now holds the update for the next one
        }
        EXPECT_EQ(now, before) << "size " << size << " key " << u.key << " killed at write " << n;
      }
    }
  }
}

// The updates of one run share their journal, each writing its records
// from the start of the file over those of the updates before it. A kill
// in an update that saves fewer pages than an earlier one must undo that
// update alone, never apply the earlier one's images that still follow in
// the file. Deletes from the end of a three-level index: those that empty
// the last leaf climb to the root, the others write one or two pages.
TEST_F(FaultTest, AKillUndoesOnlyTheUpdateItCut) {
  constexpr int kSize = 800;
  {
    IndexHandle h = Create("RUN", {}, kCreateReplace);
    for (int i = 1; i <= kSize; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
    Close(&h);
  }
  const std::string start = Bytes("RUN.NDX");
  // The records left after deleting keys kSize down to `last`.
  auto left = [](int last) {
    std::vector<std::uint32_t> r;
    for (int i = 1; i < last; ++i) r.push_back(static_cast<std::uint32_t>(i));
    return r;
  };
  for (int last = kSize - 1; last > kSize - 60; --last) {
    for (int n = 1;; ++n) {
      WriteBytes("RUN.NDX", start);
      const bool finished = KilledAt(
          n, "RUN",
          [&](IndexEngine& killed, IndexHandle h) {
            for (int i = kSize; i > last; --i) ASSERT_EQ(killed.DeleteKey(h, Numbered(i), i), IndexStatus::kDone);
          },
          [&](IndexEngine& killed, IndexHandle h) { (void)killed.DeleteKey(h, Numbered(last), last); });
      IndexHandle h = Open("RUN");
      Close(&h);
      const IndexFileReport r = Check("RUN.NDX");
      ASSERT_TRUE(r.sound()) << (r.problems.empty() ? "unreadable" : r.problems.front());
      std::vector<std::uint32_t> records;
      for (const CheckedEntry& c : r.entries) records.push_back(c.record);
      ASSERT_EQ(records, left(finished ? last : last + 1)) << "deleting " << last << ", killed at write " << n;
      if (finished) break;
    }
  }
}

}  // namespace
}  // namespace index_engine
