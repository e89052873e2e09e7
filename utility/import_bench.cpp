// The import of a 100,000-row CSV file into a LICENSED catalogue with the
// indexes on: reading and checking the file, writing the three records of
// every entry, the chain and the control file, and rebuilding the indexes.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue/files/index_names.h"
#include "platform/dos_names.h"
#include "platform/test_folder.h"
#include "utility/entry_import.h"

namespace {

constexpr std::uint32_t kRows = 100'000;

// Rows with every kind of field filled, keys of realistic spread and some
// texts that need quotes or characters outside ASCII.
std::string MakeCsv() {
  std::mt19937 random(1999);
  const char* classes[] = {"RIFLE", "PISTOL", "REVOLVER", "SHOTGUN", "CARBINE", "MUSKET"};
  std::string csv =
      "NUMBER,STATUS,CLASSIFICATION,TYPE,MANUFACTURER,MODEL NO.,NOTE,SERIAL NO.,CALIBER/GAUGE,"
      "COMMENT,PURCH. FROM,PURCH. DATE,PURCH. PRICE,CURRENT VALUE\r\n";
  for (std::uint32_t n = 1; n <= kRows; ++n) {
    csv += std::to_string(n) + (n % 50 == 0 ? ",deleted," : ",entry,") + classes[random() % 6] +
           ",TYPE " + std::to_string(random() % 60) + ",\"MAKER " + std::to_string(random() % 900) +
           ", GMBH\",M" + std::to_string(random() % 99) + ",Kaliber für die Jagd,SN" +
           std::to_string(random()) + ",8MM,\"a \"\"good\"\" one\",A SHOP,1999-12-31," +
           std::to_string(random() % 5000) + ".50," + std::to_string(random() % 9000) + "\r\n";
  }
  return csv;
}

void BM_ImportCsv(benchmark::State& state) {
  const std::string csv = MakeCsv();
  std::size_t added = 0;
  // Each run imports into a fresh folder; the folders go after the timing.
  std::vector<std::unique_ptr<platform::TestFolder>> folders;
  for (auto _ : state) {
    state.PauseTiming();
    folders.push_back(std::make_unique<platform::TestFolder>());
    platform::DosNames names(platform::HostFileSystem(), folders.back()->path());
    utility::Session s(names);
    s.loaded.level_code = catalogue::LevelLicensed;
    s.loaded.index_switch = true;
    state.ResumeTiming();
    const utility::ImportPlan plan =
        utility::PlanCsvImport(csv, s.loaded.labels, {}, nullptr);
    if (!plan.problems.empty()) {
      state.SkipWithError(utility::DescribeProblem(plan.problems.front()).c_str());
      return;
    }
    const utility::ImportResult r = utility::AddPlannedEntries(s, plan, nullptr);
    if (r.outcome != utility::ImportResult::kDone || !r.indexes_rebuilt) {
      state.SkipWithError("the import did not complete");
      return;
    }
    added = r.added;
  }
  state.counters["entries"] = static_cast<double>(added);
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
