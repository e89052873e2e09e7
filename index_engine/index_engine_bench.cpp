// The catalogue's settings (layout 3, 10-character keys, write-through)
// with 100,000 random keys drawn from 2,000 distinct names (or the keys of
// a given index file, below), against two embedded stores doing the same
// work on the same keys in the same run:
// - SQLite: a table with an index on the key column, synchronous OFF, the
//   database held with locking_mode EXCLUSIVE (as the catalogue holds its
//   files), and beside it in its default mode, which takes and drops a
//   file lock around every statement (autocommit);
// - LMDB: one ordered tree whose entries are the key followed by the
//   record number (as in the engine's leaves), MDB_NOSYNC; a find is the
//   first entry at or after the key in one read transaction for all the
//   finds, an insert is one write transaction each, or one for all.
// Reported per operation: time, and for the engine the page writes it
// made and, when pages are read by calls instead of through a view of the
// file, the page reads; one page read by a call is timed beside them as
// the floor of a read.

#include <benchmark/benchmark.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "index_engine/index_engine.h"
#include "platform/dos_names.h"
#include "platform/faulty_file_system.h"
#include "platform/test_folder.h"

namespace {

using index_engine::IndexStatus;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// ARMOTHEK_BENCH_INDEX may name an index file as UTILITY's rebuild writes
// it, for a catalogue too large to fill by inserting its keys one at a
// time (a million keys inserted need more pages than a file can number):
// the benchmarks of finding and walking then run on a copy of that file,
// with its own keys, instead of on inserted random ones.
const char* GivenIndex() {
  const char* file = std::getenv("ARMOTHEK_BENCH_INDEX");
  return file != nullptr && *file != '\0' ? file : nullptr;
}

// Copies the given index file into `folder` as BENCH.NDX.
void CopyGivenIndex(const platform::TestFolder& folder) {
  std::filesystem::copy_file(GivenIndex(), folder / "BENCH.NDX");
}

// The keys of the given index, in its order.
std::vector<std::string> GivenKeys() {
  platform::TestFolder folder;
  CopyGivenIndex(folder);
  platform::DosNames names(platform::HostFileSystem(), folder.path());
  index_engine::IndexEngine engine(names);
  index_engine::IndexHandle handle = 0;
  index_engine::IndexDescription d;
  Require(engine.OpenIndex(&handle, "BENCH", index_engine::kOpenExisting, &d) == IndexStatus::kDone,
          "open the given index");
  std::vector<std::string> out;
  std::string key;
  double record = 0;
  for (IndexStatus st = engine.FindKey(handle, &key, &record, index_engine::FindMode::kFirst);
       st == IndexStatus::kDone;
       st = engine.FindKey(handle, &key, &record, index_engine::FindMode::kNext)) {
    out.push_back(key);
  }
  (void)engine.CloseIndex(&handle);
  return out;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    if (GivenIndex() != nullptr) return GivenKeys();
    constexpr int kRandomKeys = 100000;
    constexpr int kDistinct = 2000;
    std::mt19937 rng(2024);
    std::vector<std::string> names;
    for (int i = 0; i < kDistinct; ++i) {
      std::string k;
      for (int c = 0; c < 7; ++c) k.push_back(static_cast<char>('A' + rng() % 26));
      k.resize(10, ' ');
      names.push_back(k);
    }
    std::vector<std::string> out;
    for (int i = 0; i < kRandomKeys; ++i) out.push_back(names[rng() % kDistinct]);
    return out;
  }();
  return keys;
}

const int kKeys = static_cast<int>(Keys().size());

// An engine over a fresh folder whose file calls are counted; pages are
// read through views of the files unless `views` is false. The index is
// new and empty, or the given one.
struct EngineRig {
  platform::TestFolder folder;
  platform::FaultyFileSystem counted{platform::HostFileSystem()};
  platform::DosNames names{counted, folder.path()};
  index_engine::IndexEngine engine{names};
  index_engine::IndexHandle handle = 0;

  explicit EngineRig(bool views = true) {
    counted.AllowViews(views);
    index_engine::IndexDescription d;
    if (GivenIndex() != nullptr) {
      CopyGivenIndex(folder);
      Require(engine.OpenIndex(&handle, "BENCH", index_engine::kOpenExisting, &d) == IndexStatus::kDone,
              "open");
    } else {
      Require(engine.OpenIndex(&handle, "BENCH", index_engine::kCreateNew, &d) == IndexStatus::kDone,
              "create");
    }
  }
  ~EngineRig() { (void)engine.CloseIndex(&handle); }
  // Inserts the keys, unless the given index holds them already.
  void Fill() {
    if (GivenIndex() != nullptr) return;
    double record = 1;
    for (const std::string& k : Keys()) {
      Require(engine.InsertKey(handle, k, record++) == IndexStatus::kDone, "insert");
    }
  }
};

void PerOperation(benchmark::State& state, int operations) {
  // Seconds per operation (shown with an SI prefix: u = microseconds).
  state.counters["s_per_op"] = benchmark::Counter(
      static_cast<double>(operations),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineInsert(benchmark::State& state) {
  double writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<EngineRig>();
    state.ResumeTiming();
    rig->counted.Arm(1 << 30, EIO, platform::FaultyFileSystem::kWrite);
    rig->Fill();
    writes += rig->counted.calls_seen();
    state.PauseTiming();
    rig->counted.Disarm();
    rig.reset();
    state.ResumeTiming();
  }
  PerOperation(state, kKeys);
  state.counters["writes_per_op"] = writes / static_cast<double>(state.iterations()) / kKeys;
}

void BM_EngineExactFind(benchmark::State& state, bool views) {
  EngineRig rig(views);
  rig.Fill();
  std::mt19937 rng(7);
  double reads = 0;
  for (auto _ : state) {
    rig.counted.Arm(1 << 30, EIO, platform::FaultyFileSystem::kRead);
    for (int i = 0; i < kKeys; ++i) {
      std::string key = Keys()[rng() % kKeys];
      double record = 0;
      Require(rig.engine.FindKey(rig.handle, &key, &record, index_engine::FindMode::kExact) ==
                  IndexStatus::kDone, "find");
    }
    reads += rig.counted.calls_seen();
  }
  rig.counted.Disarm();
  PerOperation(state, kKeys);
  if (!views) state.counters["reads_per_op"] = reads / static_cast<double>(state.iterations()) / kKeys;
}

// One 512-byte page of the filled index read by a call, at random.
void BM_PageReadByCall(benchmark::State& state) {
  EngineRig rig(false);
  rig.Fill();
  platform::FileSystem& fs = platform::HostFileSystem();
  platform::FileId file = 0;
  Require(fs.Open(rig.folder / "BENCH.NDX", platform::OpenHow::kExisting, false, &file) == 0, "open");
  std::uint64_t size = 0;
  Require(fs.Size(file, &size) == 0, "size");
  const std::uint64_t pages = size / 512;
  std::mt19937 rng(7);
  std::vector<std::uint8_t> page(512);
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      std::size_t got = 0;
      Require(fs.Read(file, rng() % pages * 512, page.data(), page.size(), &got) == 0, "read");
    }
  }
  fs.Close(file);
  PerOperation(state, kKeys);
}

void BM_EngineFullWalk(benchmark::State& state) {
  EngineRig rig;
  rig.Fill();
  for (auto _ : state) {
    std::string key;
    double record = 0;
    int n = 0;
    for (IndexStatus st = rig.engine.FindKey(rig.handle, &key, &record, index_engine::FindMode::kFirst);
         st == IndexStatus::kDone;
         st = rig.engine.FindKey(rig.handle, &key, &record, index_engine::FindMode::kNext)) {
      ++n;
    }
    Require(n == kKeys, "walk");
  }
  PerOperation(state, kKeys);
}

struct SqliteRig {
  platform::TestFolder folder;
  sqlite3* db = nullptr;

  // exclusive: the database's lock is taken at the first statement and
  // kept; otherwise every statement takes and drops it.
  explicit SqliteRig(bool exclusive) {
    Require(sqlite3_open((folder / "bench.db").c_str(), &db) == SQLITE_OK, "sqlite open");
    Exec("PRAGMA synchronous=OFF");
    if (exclusive) Exec("PRAGMA locking_mode=EXCLUSIVE");
    Exec("CREATE TABLE entries(key TEXT, recno INTEGER)");
    Exec("CREATE INDEX entries_key ON entries(key)");
  }
  ~SqliteRig() { sqlite3_close(db); }
  void Exec(const char* sql) { Require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    Require(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    return s;
  }
  void Fill() {
    sqlite3_stmt* s = Prepare("INSERT INTO entries VALUES(?, ?)");
    int record = 1;
    for (const std::string& k : Keys()) {
      sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      sqlite3_bind_int(s, 2, record++);
      Require(sqlite3_step(s) == SQLITE_DONE, "sqlite insert");
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
};

void BM_SqliteInsert(benchmark::State& state, bool exclusive) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<SqliteRig>(exclusive);
    state.ResumeTiming();
    rig->Fill();
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  PerOperation(state, kKeys);
}

void BM_SqliteExactFind(benchmark::State& state, bool exclusive) {
  SqliteRig rig(exclusive);
  // In one transaction: a million rows in autocommit take minutes.
  rig.Exec("BEGIN");
  rig.Fill();
  rig.Exec("COMMIT");
  sqlite3_stmt* s = rig.Prepare("SELECT recno FROM entries WHERE key = ? LIMIT 1");
  std::mt19937 rng(7);
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string& k = Keys()[rng() % kKeys];
      sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      Require(sqlite3_step(s) == SQLITE_ROW, "sqlite find");
      benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
      sqlite3_reset(s);
    }
  }
  sqlite3_finalize(s);
  PerOperation(state, kKeys);
}

void BM_SqliteFullWalk(benchmark::State& state) {
  SqliteRig rig(true);
  rig.Fill();
  sqlite3_stmt* s = rig.Prepare("SELECT key, recno FROM entries ORDER BY key");
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
      ++n;
    }
    sqlite3_reset(s);
    Require(n == kKeys, "sqlite walk");
  }
  sqlite3_finalize(s);
  PerOperation(state, kKeys);
}

// An LMDB environment in a fresh folder holding one ordered tree.
struct LmdbRig {
  platform::TestFolder folder;
  MDB_env* env = nullptr;
  MDB_dbi dbi = 0;

  LmdbRig() {
    Require(mdb_env_create(&env) == 0, "lmdb create");
    Require(mdb_env_set_mapsize(env, std::size_t{1} << 31) == 0, "lmdb map size");
    Require(mdb_env_open(env, folder.path().c_str(), MDB_NOSYNC, 0644) == 0, "lmdb open");
    MDB_txn* txn = nullptr;
    Require(mdb_txn_begin(env, nullptr, 0, &txn) == 0, "lmdb begin");
    Require(mdb_dbi_open(txn, nullptr, 0, &dbi) == 0, "lmdb dbi");
    Require(mdb_txn_commit(txn) == 0, "lmdb commit");
  }
  ~LmdbRig() { mdb_env_close(env); }

  // The key's bytes and then the record number, high byte first, so that
  // equal keys follow each other in record order.
  static std::string Entry(const std::string& key, std::uint32_t record) {
    std::string e = key;
    for (int shift = 24; shift >= 0; shift -= 8) e.push_back(static_cast<char>(record >> shift));
    return e;
  }
  void Put(MDB_txn* txn, const std::string& key, std::uint32_t record) {
    std::string e = Entry(key, record);
    MDB_val k{e.size(), e.data()};
    MDB_val v{0, nullptr};
    Require(mdb_put(txn, dbi, &k, &v, 0) == 0, "lmdb put");
  }
  // Every key inserted, in one transaction or in one each.
  void Fill(bool one_transaction) {
    MDB_txn* txn = nullptr;
    std::uint32_t record = 1;
    for (const std::string& k : Keys()) {
      if (txn == nullptr) Require(mdb_txn_begin(env, nullptr, 0, &txn) == 0, "lmdb begin");
      Put(txn, k, record++);
      if (!one_transaction) {
        Require(mdb_txn_commit(txn) == 0, "lmdb commit");
        txn = nullptr;
      }
    }
    if (txn != nullptr) Require(mdb_txn_commit(txn) == 0, "lmdb commit");
  }
};

void BM_LmdbInsert(benchmark::State& state, bool one_transaction) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<LmdbRig>();
    state.ResumeTiming();
    rig->Fill(one_transaction);
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  PerOperation(state, kKeys);
}

void BM_LmdbExactFind(benchmark::State& state) {
  LmdbRig rig;
  rig.Fill(true);
  MDB_txn* txn = nullptr;
  Require(mdb_txn_begin(rig.env, nullptr, MDB_RDONLY, &txn) == 0, "lmdb read begin");
  MDB_cursor* cursor = nullptr;
  Require(mdb_cursor_open(txn, rig.dbi, &cursor) == 0, "lmdb cursor");
  std::mt19937 rng(7);
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      std::string key = Keys()[rng() % kKeys];
      MDB_val k{key.size(), key.data()};
      MDB_val v{0, nullptr};
      Require(mdb_cursor_get(cursor, &k, &v, MDB_SET_RANGE) == 0 &&
                  std::memcmp(k.mv_data, key.data(), key.size()) == 0,
              "lmdb find");
      std::uint32_t record = 0;
      for (std::size_t b = key.size(); b < k.mv_size; ++b) {
        record = record << 8 | static_cast<const std::uint8_t*>(k.mv_data)[b];
      }
      benchmark::DoNotOptimize(record);
    }
  }
  mdb_cursor_close(cursor);
  mdb_txn_abort(txn);
  PerOperation(state, kKeys);
}

BENCHMARK(BM_EngineInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SqliteInsert, exclusive, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SqliteInsert, autocommit, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LmdbInsert, each, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LmdbInsert, all, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EngineExactFind, view, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EngineExactFind, calls, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageReadByCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LmdbExactFind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SqliteExactFind, exclusive, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SqliteExactFind, autocommit, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineFullWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteFullWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
