// Long random sequences of inserts, deletes and finds against an in-memory
// model (entries in key order, equal keys in insertion order), with the
// file checked on disk every few hundred operations and after reopening.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

struct ModelEntry {
  std::string key;
  std::uint32_t record;
};

class Model {
 public:
  void Insert(const std::string& key, std::uint32_t record) {
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                                     [](const std::string& k, const ModelEntry& e) { return k < e.key; });
    entries_.insert(at, ModelEntry{key, record});
  }
  // The status DeleteKey must give, removing the entry on success.
  IndexStatus Delete(const std::string& key, std::uint32_t record) {
    auto it = LowerBound(key);
    if (it == entries_.end() || it->key != key) return IndexStatus::kKeyNotFound;
    while (record != 0 && it != entries_.end() && it->key == key && it->record != record) ++it;
    if (it == entries_.end()) return IndexStatus::kNoMoreEntries;
    if (it->key != key) return IndexStatus::kKeyNotFound;
    entries_.erase(it);
    return IndexStatus::kDone;
  }
  bool Contains(const std::string& key) const {
    const auto it = LowerBound(key);
    return it != entries_.end() && it->key == key;
  }
  // Index of the first entry beginning with prefix (Exact) or of the first
  // entry greater than everything beginning with it (After); -1 for none.
  int Exact(const std::string& prefix) const {
    const auto it = LowerBound(prefix);
    if (it == entries_.end() || it->key.compare(0, prefix.size(), prefix) != 0) return -1;
    return static_cast<int>(it - entries_.begin());
  }
  int After(const std::string& prefix) const {
    auto it = LowerBound(prefix);
    while (it != entries_.end() && it->key.compare(0, prefix.size(), prefix) == 0) ++it;
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
  }
  const std::vector<ModelEntry>& entries() const { return entries_; }

 private:
  std::vector<ModelEntry>::const_iterator LowerBound(const std::string& key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const ModelEntry& e, const std::string& k) { return e.key < k; });
  }
  std::vector<ModelEntry> entries_;
};

struct Scenario {
  int layout;
  bool deferred;
  int key_length;
  int distinct_keys;  // few distinct keys: many duplicates
  std::size_t pool_bytes;
  unsigned seed;
  int operations;
  bool views = false;  // pages read through a view of the file
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) {
  return os << "layout" << s.layout << (s.deferred ? "_deferred" : "_writethrough") << "_key"
            << s.key_length << "_distinct" << s.distinct_keys << "_pool" << s.pool_bytes
            << "_seed" << s.seed << (s.views ? "_views" : "");
}

class ModelTest : public EngineTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  ModelTest() : EngineTest(EngineOptions{GetParam().pool_bytes}) {
    faulty_.AllowViews(GetParam().views);
  }

  std::string RandomKey() {
    const Scenario& p = GetParam();
    const int n = std::uniform_int_distribution<int>(0, p.distinct_keys - 1)(rng_);
    // Spread over the alphabet so that prefixes of several lengths match.
    std::string k;
    for (int v = n, i = 0; i < 3; ++i, v /= 26) k.push_back(static_cast<char>('A' + v % 26));
    std::reverse(k.begin(), k.end());
    return Padded(k.substr(0, static_cast<std::size_t>(std::min(3, p.key_length))), p.key_length);
  }

  void ExpectAt(int model_index, IndexStatus st, const std::string& key, double record,
                const char* what) {
    if (model_index < 0) {
      ASSERT_NE(st, IndexStatus::kDone) << what << " op " << op_;
      return;
    }
    ASSERT_EQ(st, IndexStatus::kDone) << what << " op " << op_;
    const ModelEntry& e = model_.entries()[static_cast<std::size_t>(model_index)];
    ASSERT_EQ(key, e.key) << what << " op " << op_;
    ASSERT_EQ(record, e.record) << what << " op " << op_;
  }

  // A random find, then a few steps, compared with the model.
  void RandomFind() {
    const int n = static_cast<int>(model_.entries().size());
    std::string key;
    double record = 0;
    int at = -1;
    const int mode = std::uniform_int_distribution<int>(0, 3)(rng_);
    if (mode == 0) {
      at = n > 0 ? 0 : -1;
      const IndexStatus st = Find(h_, FindMode::kFirst, &key, &record);
      ExpectAt(at, st, key, record, "first");
    } else if (mode == 1) {
      at = n - 1;
      const IndexStatus st = Find(h_, FindMode::kLast, &key, &record);
      ExpectAt(at, st, key, record, "last");
    } else {
      const std::string full = RandomKey();
      key = full.substr(0, std::uniform_int_distribution<std::size_t>(1, full.size())(rng_));
      const std::string prefix = key;
      at = mode == 2 ? model_.Exact(prefix) : model_.After(prefix);
      const IndexStatus st = Find(h_, mode == 2 ? FindMode::kExact : FindMode::kAfter, &key, &record);
      if (at < 0) {
        ASSERT_EQ(st, mode == 2 ? IndexStatus::kKeyNotFound : IndexStatus::kNoMoreEntries) << op_;
        ASSERT_EQ(key, prefix);
        if (mode == 3) return;
        // A failed Exact rests in front of the first greater entry.
        const int greater = model_.After(prefix) < 0 ? n : model_.After(prefix);
        const bool forward = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
        const int next = forward ? greater : greater - 1;
        const IndexStatus step = Find(h_, forward ? FindMode::kNext : FindMode::kPrevious, &key, &record);
        ExpectAt(next < n ? next : -1, step, key, record, "step after failed exact");
        return;
      }
      ExpectAt(at, st, key, record, mode == 2 ? "exact" : "after");
    }
    if (at < 0) return;
    for (int step = 0; step < 4; ++step) {
      const bool forward = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
      at += forward ? 1 : -1;
      const IndexStatus st = Find(h_, forward ? FindMode::kNext : FindMode::kPrevious, &key, &record);
      if (at < 0 || at >= n) {
        ASSERT_EQ(st, IndexStatus::kNoMoreEntries) << op_;
        return;
      }
      ExpectAt(at, st, key, record, forward ? "next" : "previous");
    }
  }

  void CheckFile() {
    const IndexFileReport r = Check("M.NDX");
    ASSERT_TRUE(r.sound()) << "op " << op_ << ": " << (r.problems.empty() ? "" : r.problems[0]);
    ASSERT_EQ(r.entries.size(), model_.entries().size()) << op_;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
      ASSERT_EQ(r.entries[i].key, model_.entries()[i].key) << op_;
      ASSERT_EQ(r.entries[i].record, model_.entries()[i].record) << op_;
    }
  }

  void Reopen() {
    Close(&h_);
    CheckFile();
    h_ = Open("M", kOpenExisting | (GetParam().deferred ? kDeferredWrites : 0));
  }

  std::mt19937 rng_{GetParam().seed};
  Model model_;
  IndexHandle h_ = 0;
  int op_ = 0;
};

TEST_P(ModelTest, MatchesTheModel) {
  const Scenario& p = GetParam();
  IndexDescription d;
  d.layout = p.layout;
  d.key_length = p.key_length;
  h_ = Create("M", d, kCreateNew | (p.deferred ? kDeferredWrites : 0));
  const std::uint32_t max_record = p.layout == 3 ? 1000000 : 65535;
  std::uniform_int_distribution<std::uint32_t> records(1, max_record);
  for (op_ = 1; op_ <= p.operations; ++op_) {
    // Phases: mostly inserts, then mixed, then mostly deletes.
    const int phase = op_ * 3 / (p.operations + 1);
    const int insert_share = phase == 0 ? 75 : (phase == 1 ? 50 : 25);
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (roll < insert_share * 2 / 3) {
      const std::string key = RandomKey();
      const std::uint32_t record = records(rng_);
      ASSERT_EQ(engine_.InsertKey(h_, key, record), IndexStatus::kDone) << op_;
      model_.Insert(key, record);
    } else if (roll < 67) {
      // Delete an entry that exists, by record or as the first of its key.
      const auto& all = model_.entries();
      std::string key = RandomKey();
      std::uint32_t record = records(rng_);
      if (!all.empty() && roll % 4 != 0) {
        const ModelEntry& e = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng_)];
        key = e.key;
        record = roll % 5 == 0 ? 0 : e.record;
      }
      const IndexStatus expected = model_.Delete(key, record);
      ASSERT_EQ(engine_.DeleteKey(h_, key, record), expected) << op_;
    } else {
      RandomFind();
      if (HasFatalFailure()) return;
    }
    if (op_ % 400 == 0) {
      if (p.deferred) {
        Reopen();
      } else {
        CheckFile();
      }
      if (HasFatalFailure()) return;
    }
  }
  Reopen();
  Close(&h_);
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> out;
  unsigned seed = 1;
  for (int layout : {3, 2}) {
    for (bool deferred : {false, true}) {
      // Short keys with heavy duplication; long keys make small pages and a
      // deep tree.
      out.push_back({layout, deferred, 4, 60, 32512, seed++, 20000});
      out.push_back({layout, deferred, 90, 3000, 32512, seed++, 12000});
    }
  }
  // The smallest pool: pages are evicted and written back all the time.
  out.push_back({3, true, 10, 500, 4096, seed++, 12000});
  out.push_back({2, false, 30, 500, 4096, seed++, 12000});
  // The same through views of the files, which grow while they are viewed.
  out.push_back({3, true, 10, 500, 4096, seed++, 12000, true});
  out.push_back({3, false, 90, 3000, 4096, seed++, 12000, true});
  // Long runs of equal keys walked in place across many leaves.
  out.push_back({3, false, 4, 20, 32512, seed++, 20000, true});
  out.push_back({2, false, 10, 20, 32512, seed++, 20000, true});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Sequences, ModelTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& param_info) {
                           std::ostringstream os;
                           os << param_info.param;
                           return os.str();
                         });

}  // namespace
}  // namespace index_engine
