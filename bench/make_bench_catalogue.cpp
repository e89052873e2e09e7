// make_bench_catalogue FOLDER [ENTRIES]: leaves in FOLDER the benchmarks'
// LICENSED catalogue (100,000 entries unless ENTRIES says, all three
// records each, chained, counted) without index files, with the index
// switch off, for timing the real programs on it: ARMOMAIN's search and
// UTILITY's rebuild, which then makes the indexes.

#include <filesystem>
#include <iostream>
#include <string>

#include "catalogue/entries/bench_catalogue.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_bench_catalogue FOLDER [ENTRIES]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int entries = argc == 3 ? std::stoi(argv[2]) : 100000;
  catalogue::CatalogueFixture made(catalogue::FixtureOptions()
                                       .Level(catalogue::LevelLicensed)
                                       .Entries(entries, catalogue::BenchEntry));
  made.WriteSettings("GUNS.DAT", false);
  std::filesystem::create_directories(folder);
  // The fixture's folder goes with the fixture; its files are moved out
  // first (copied when the folder is on another file system).
  for (const auto& file : std::filesystem::directory_iterator(made.dir.path())) {
    const std::filesystem::path to = folder / file.path().filename();
    std::error_code moved;
    std::filesystem::rename(file.path(), to, moved);
    if (moved) std::filesystem::copy_file(file.path(), to, std::filesystem::copy_options::overwrite_existing);
  }
  std::cout << entries << " entries in " << folder.string() << "\n";
  return 0;
}
