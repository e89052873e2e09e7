// How long the writer waits for its readers. A reader holds the writer off
// only while it copies the catalogue's files (CatalogueSnapshot::Take), so
// one copy is the longest a save waits for one reader; measured on a
// LICENSED catalogue of ARMOTHEK_BENCH_ENTRIES entries (100,000 unless
// told) with index files of the size the rebuild makes, beside one read of
// the same files. Then the waits themselves: a child process copies the
// catalogue again and again while the benchmark begins and ends write
// sections as saves do, a millisecond apart; reported as the longest and
// the mean wait of a section.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/upkeep/catalogue_snapshot.h"
#include "platform/bench_size.h"
#include "platform/dos_names.h"
#include "platform/file_lock.h"
#include "platform/redirected_file_system.h"
#include "platform/test_folder.h"

namespace {

// The files of a catalogue of `entries` entries, filled with bytes: a copy
// costs what their sizes cost, whatever they hold.
struct BenchCatalogue {
  explicit BenchCatalogue(std::uint64_t entries) {
    // An index leaf holds about 20 keys of 10 bytes and a record number.
    const std::uint64_t index_bytes = (entries / 20 + 2) * 512;
    const std::pair<const char*, std::uint64_t> files[] = {
        {"GUNS.DAT", entries * catalogue::kDataRecordLength},
        {"GUNS.DA2", entries * catalogue::kDetailRecordLength},
        {"GUNS.DA3", entries * catalogue::kAcquisitionRecordLength},
        {"GUNS.MDR", 14 * 8},
        {"GUNSXX01.NDX", index_bytes},
        {"GUNSXX02.NDX", index_bytes},
        {"GUNSXX03.NDX", index_bytes},
        {"GUNCAT.KSV", 44},
    };
    std::mt19937 random(2027);
    std::vector<char> block(1 << 20);
    for (char& c : block) c = static_cast<char>('A' + random() % 26);
    for (const auto& [name, size] : files) {
      std::ofstream out(dir / name, std::ios::binary);
      for (std::uint64_t left = size; left > 0;) {
        const std::uint64_t n = std::min<std::uint64_t>(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
      bytes += size;
    }
  }
  platform::TestFolder dir;
  std::uint64_t bytes = 0;
};

std::uint64_t Entries() { return static_cast<std::uint64_t>(platform::BenchEntries(100000)); }

BenchCatalogue& Catalogue() {
  static BenchCatalogue cat(Entries());
  return cat;
}

void BM_ReaderCopy(benchmark::State& state) {
  BenchCatalogue& cat = Catalogue();
  platform::RedirectedFileSystem copies(platform::HostFileSystem());
  const platform::DosNames names(copies, cat.dir.path(), [](char) { return std::string(); });
  catalogue::CatalogueSnapshot snapshot(copies);
  snapshot.TakeSettings(names);
  for (auto _ : state) {
    if (!snapshot.Take(names, "GUNS.DAT").ok()) state.SkipWithError("not copied");
  }
  state.counters["MB"] = static_cast<double>(cat.bytes) / 1e6;
}
BENCHMARK(BM_ReaderCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: each file read once, whole, in blocks of a megabyte.
void BM_ReadFilesOnce(benchmark::State& state) {
  BenchCatalogue& cat = Catalogue();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (const char* name : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNSXX01.NDX",
                             "GUNSXX02.NDX", "GUNSXX03.NDX", "GUNCAT.KSV"}) {
      const int fd = ::open((cat.dir / name).c_str(), O_RDONLY | O_CLOEXEC);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
}
BENCHMARK(BM_ReadFilesOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reader copying in a loop beside sections begun and ended as saves do.
void BM_SaveWaitBesideAReader(benchmark::State& state) {
  BenchCatalogue& cat = Catalogue();
  platform::FileLock writer;
  if (platform::FileLock::Take(cat.dir / "GUNSXX.LCK", &writer).outcome != platform::LockOutcome::kTaken) {
    state.SkipWithError("no lock");
    return;
  }
  const pid_t reader = ::fork();
  if (reader == 0) {
    platform::RedirectedFileSystem copies(platform::HostFileSystem());
    const platform::DosNames names(copies, cat.dir.path(), [](char) { return std::string(); });
    catalogue::CatalogueSnapshot snapshot(copies);
    snapshot.TakeSettings(names);
    for (;;) (void)snapshot.Take(names, "GUNS.DAT");
  }
  std::uint64_t longest = 0, total = 0, sections = 0;
  for (auto _ : state) {
    if (writer.BeginWrite() != 0) state.SkipWithError("not begun");
    writer.EndWrite();
    longest = std::max(longest, writer.last_wait_ns());
    total += writer.last_wait_ns();
    ++sections;
    ::usleep(1000);
  }
  ::kill(reader, SIGKILL);
  ::waitpid(reader, nullptr, 0);
  state.counters["longest_wait_ms"] = static_cast<double>(longest) / 1e6;
  state.counters["mean_wait_ms"] = sections == 0 ? 0 : static_cast<double>(total) / static_cast<double>(sections) / 1e6;
}
BENCHMARK(BM_SaveWaitBesideAReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
