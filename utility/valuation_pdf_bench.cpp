// The valuation report of 10,000 entries as a PDF document: the groups and
// sums gathered from the entries, then every page drawn.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "utility/valuation_pdf.h"
#include "utility/valuation_report.h"

namespace {

constexpr int kEntries = 10'000;

// The generator has a fixed seed and its raw output is reduced by remainder, so each run measures
// the same entries.
std::vector<catalogue::CatalogueEntry> Entries() {
  std::mt19937 random(1999);
  const std::vector<std::string> classes = {"RIFLE", "PISTOL", "REVOLVER", "SHOTGUN", "CARBINE",
                                            "MUSKET", "AIR RIFLE", "DERRINGER"};
  std::vector<catalogue::CatalogueEntry> entries(kEntries);
  for (int n = 0; n < kEntries; ++n) {
    catalogue::CatalogueEntry& e = entries[static_cast<std::size_t>(n)];
    // A float holds whole numbers of this size exactly, so the entry numbers stay distinct.
    e.number = static_cast<float>(n + 1);
    e.status = catalogue::StatusEntry;
    using catalogue::EntryField;
    e[EntryField::Classification] = classes[random() % classes.size()];
    e[EntryField::Type] = "TYPE " + std::to_string(random() % 60);
    e[EntryField::Manufacturer] = "MAKER " + std::to_string(random() % 900);
    e[EntryField::ModelNo] = "M" + std::to_string(random() % 5000);
    e[EntryField::SerialNo] = "SN" + std::to_string(random());
    e[EntryField::CaliberGauge] = ".308 WIN";
    e[EntryField::PurchDate] = "01/02/1990";
    e[EntryField::PurchPrice] = std::to_string(random() % 5000) + ".50";
    e[EntryField::CurrentValue] = std::to_string(random() % 9000);
  }
  return entries;
}

// The entries are made before the loop and not timed. Gathering them into a report is timed
// together with the drawing, as the report is built anew in each round.
void BM_ValuationPdf10000(benchmark::State& state) {
  const std::vector<catalogue::CatalogueEntry> entries = Entries();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Grouping by manufacturer gives up to 900 groups, and so up to 10,000 + 3 * 900 + 1 = 12,701
    // table rows.
    utility::ValuationReport report(catalogue::DefaultFieldLabels(),
                                    utility::ValuationOptions{utility::Grouping::kManufacturer, false});
    for (const catalogue::CatalogueEntry& e : entries) report.Add(e);
    bytes = utility::ValuationPdf(report, "GUNS", "12/31/1999", platform::Paper::kA4).size();
    benchmark::DoNotOptimize(bytes);
  }
  // The size of the last document, shown beside the time.
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ValuationPdf10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
