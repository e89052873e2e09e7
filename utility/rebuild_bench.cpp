// The rebuild of a catalogue's three indexes at 100,000 and 1,000,000
// entries: reading the data file, gathering the keys in sorted runs,
// writing, checking and installing the new files. The files it builds must
// pass the checking walker (`ndxtool check`). Reported beside the time: the
// peak resident memory of the process before the first rebuild and after
// the last (run one size per process to read it for that size alone).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/encodings.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/index_file.h"
#include "platform/dos_names.h"
#include "platform/test_folder.h"

namespace {

// A data file of entries with keys of realistic spread: a few
// classifications, some dozens of types, hundreds of makers, some blank.
// Written a block at a time, so that making it costs no memory.
void WriteDataFile(const std::string& path, std::uint32_t entries) {
  std::mt19937 random(1999);
  const std::vector<std::string> classes = {"RIFLE", "PISTOL", "REVOLVER", "SHOTGUN", "CARBINE",
                                            "MUSKET", "AIR RIFLE", "DERRINGER"};
  constexpr std::uint32_t kBlock = 1000;
  std::vector<std::uint8_t> bytes(std::size_t{kBlock} * catalogue::kDataRecordLength);
  std::ofstream out(path, std::ios::binary);
  for (std::uint32_t first = 0; first < entries; first += kBlock) {
    const std::uint32_t count = std::min(kBlock, entries - first);
    std::fill(bytes.begin(), bytes.end(), ' ');
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t n = first + i;
      std::uint8_t* r = bytes.data() + std::size_t{i} * catalogue::kDataRecordLength;
      const std::string type = "TYPE " + std::to_string(random() % 60);
      const std::string maker = random() % 10 == 0 ? "" : "MAKER " + std::to_string(random() % 900);
      const std::string& cls = classes[random() % classes.size()];
      auto slot = [r](catalogue::ByteSlot s) { return std::span(r + s.offset, s.width); };
      catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Type)), type);
      catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Manufacturer)), maker);
      catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Classification)), cls);
      catalogue::PutInteger(slot(catalogue::kEntryStatusSlot), n % 50 == 0 ? 9 : 2);
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(std::size_t{count} * catalogue::kDataRecordLength));
  }
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void BM_RebuildIndexes(benchmark::State& state) {
  platform::TestFolder dir;
  WriteDataFile(dir / "GUNS.DAT", static_cast<std::uint32_t>(state.range(0)));
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  catalogue::CatalogueFiles files(names);
  const catalogue::IndexNames index_names = *catalogue::DeriveIndexNames("GUNS.DAT");
  state.counters["rss_before_MiB"] = PeakResidentMiB();
  for (auto _ : state) {
    files.OpenDataFile();
    const catalogue::GatheredKeys keys =
        catalogue::GatherIndexKeys(names, index_names, files.data(), nullptr);
    files.CloseAll();
    if (catalogue::InstallIndexes(names, index_names, "GUNS.DAT", keys) !=
        catalogue::RebuildResult::kDone) {
      state.SkipWithError("rebuild did not complete");
      return;
    }
  }
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
  std::size_t keys = 0;
  for (const std::string& name : index_names) {
    const index_engine::IndexFileReport r =
        index_engine::CheckIndexFile(platform::HostFileSystem(), dir / catalogue::IndexFileName(name));
    if (!r.sound()) {
      state.SkipWithError("a rebuilt index fails the check");
      return;
    }
    keys += r.entries.size();
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_RebuildIndexes)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
