// The rebuild of a 100,000-entry catalogue's three indexes: reading the data
// file, sorting the keys, writing, checking and installing the new files.
// The files it builds must pass the checking walker (`ndxtool check`).

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/encodings.h"
#include "index_engine/tree_check.h"
#include "platform/dos_names.h"
#include "platform/test_folder.h"
#include "utility/index_rebuild.h"

namespace {

constexpr std::uint32_t kEntries = 100'000;

// A data file of entries with keys of realistic spread: a few
// classifications, some dozens of types, hundreds of makers, some blank.
void WriteDataFile(const std::string& path) {
  std::mt19937 random(1999);
  const std::vector<std::string> classes = {"RIFLE", "PISTOL", "REVOLVER", "SHOTGUN", "CARBINE",
                                            "MUSKET", "AIR RIFLE", "DERRINGER"};
  std::vector<std::uint8_t> bytes(std::size_t{kEntries} * catalogue::kDataRecordLength, ' ');
  for (std::uint32_t n = 0; n < kEntries; ++n) {
    std::uint8_t* r = bytes.data() + std::size_t{n} * catalogue::kDataRecordLength;
    const std::string type = "TYPE " + std::to_string(random() % 60);
    const std::string maker = random() % 10 == 0 ? "" : "MAKER " + std::to_string(random() % 900);
    const std::string& cls = classes[random() % classes.size()];
    auto slot = [r](catalogue::ByteSlot s) { return std::span(r + s.offset, s.width); };
    catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Type)), type);
    catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Manufacturer)), maker);
    catalogue::PutText(slot(catalogue::SlotOfField(catalogue::EntryField::Classification)), cls);
    catalogue::PutInteger(slot(catalogue::kEntryStatusSlot), n % 50 == 0 ? 9 : 2);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_RebuildIndexes(benchmark::State& state) {
  platform::TestFolder dir;
  WriteDataFile(dir / "GUNS.DAT");
  platform::DosNames names(platform::HostFileSystem(), dir.path());
  catalogue::CatalogueFiles files(names);
  const catalogue::IndexNames index_names = *catalogue::DeriveIndexNames("GUNS.DAT");
  for (auto _ : state) {
    files.OpenDataFile();
    const utility::IndexKeySets keys = utility::CollectIndexKeys(files.data(), nullptr);
    files.CloseAll();
    if (utility::InstallIndexes(names, index_names, "GUNS.DAT", keys) !=
        utility::RebuildResult::kDone) {
      state.SkipWithError("rebuild did not complete");
      return;
    }
  }
  std::size_t keys = 0;
  for (const std::string& name : index_names) {
    const index_engine::IndexFileReport r =
        index_engine::CheckIndexFile(platform::HostFileSystem(), dir / utility::IndexFileName(name));
    if (!r.sound()) {
      state.SkipWithError("a rebuilt index fails the check");
      return;
    }
    keys += r.entries.size();
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_RebuildIndexes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
