// The valuation report of 10,000 entries as a PDF document, with the
// schedule of items (no pictures) and without it: the passes over the
// entries, the layout and every page drawn, into a sink that only counts
// the bytes. Beside it, the text report of the same entries.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/test_folder.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf.h"
#include "utility/valuation_report.h"

namespace {

constexpr int kEntries = 10'000;

// The fixed seed matters: std::mt19937 yields the same sequence on every platform, so each run
// measures the same entries and byte counts can be compared between builds. Changing the order of
// the random() calls below changes every later field.
std::vector<catalogue::CatalogueEntry> Entries() {
  std::mt19937 random(1999);
  const std::vector<std::string> classes = {"RIFLE", "PISTOL", "REVOLVER", "SHOTGUN", "CARBINE",
                                            "MUSKET", "AIR RIFLE", "DERRINGER"};
  std::vector<catalogue::CatalogueEntry> entries(kEntries);
  for (int n = 0; n < kEntries; ++n) {
    catalogue::CatalogueEntry& e = entries[static_cast<std::size_t>(n)];
    // Numbers run from 1 to 10,000, well within the whole numbers a float holds exactly, so the
    // report's conversion back to an integer finds the same entry.
    e.number = static_cast<float>(n + 1);
    e.status = catalogue::StatusEntry;
    using catalogue::EntryField;
    e[EntryField::Classification] = classes[random() % classes.size()];
    e[EntryField::Type] = "TYPE " + std::to_string(random() % 60);
    // At most 900 makers for 10,000 entries gives about 11 entries per group, so headings and
    // subtotals weigh heavily in the measured work.
    e[EntryField::Manufacturer] = "MAKER " + std::to_string(random() % 900);
    e[EntryField::ModelNo] = "M" + std::to_string(random() % 5000);
    e[EntryField::Note] = "ENGRAVED, NUMBER " + std::to_string(random() % 100);
    e[EntryField::SerialNo] = "SN" + std::to_string(random());
    e[EntryField::CaliberGauge] = ".308 WIN";
    e[EntryField::BarrelLength] = "24 IN";
    e[EntryField::StockGrip] = "WALNUT, OIL FINISH";
    e[EntryField::Comment1] = "BLUED";
    e[EntryField::PurchFrom] = "DEALER " + std::to_string(random() % 40);
    e[EntryField::PurchDate] = "01/02/1990";
    e[EntryField::PurchPrice] = std::to_string(random() % 5000) + ".50";
    // Drawn separately from the price, so the gain can be negative: a price of 4000.50 with a
    // value of 1000 gives -3000.50.
    e[EntryField::CurrentValue] = std::to_string(random() % 9000);
  }
  return entries;
}

// Keeps nothing of what it is given, so neither memory for the document nor writing it to disk
// enters the timing.
class CountingOutput final : public utility::ReportOutput {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::size_t bytes_ = 0;
};

void Report(benchmark::State& state, bool pdf, bool schedule) {
  const std::vector<catalogue::CatalogueEntry> entries = Entries();
  platform::TestFolder folder;
  const platform::DosNames names(platform::HostFileSystem(), folder.path());
  utility::ReportSetup setup;
  // The setup holds only a pointer, so names has to stay alive for as long as the setup is used.
  setup.names = &names;
  setup.sort_file_host = folder / "GUNS.TMP";
  setup.catalogue_name = "GUNS";
  setup.date = {1999, 12, 31};
  setup.options.grouping = utility::Grouping::kManufacturer;
  setup.options.schedule = schedule;
  utility::PdfConventions conventions;
  // Default conventions and a fixed date, not the environment's, keep the output independent of
  // the machine's locale.
  conventions.money = utility::ReportMoney({}, std::nullopt);
  conventions.date = "1999-12-31";
  std::size_t bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    // List and sink are made anew within the timed loop, so building the list counts towards the
    // result and the byte count starts at zero.
    utility::EntryList list(entries);
    CountingOutput out;
    if (pdf) {
      pages = utility::WritePdfReport(list, setup, conventions, {}, out).pages;
    } else {
      utility::WriteTextReport(list, setup, out);
    }
    // Assigned, not added up: the counter shows the size of one document however many iterations
    // ran. For the text report pages stays 0.
    bytes = out.bytes_;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = pages;
}

void BM_ValuationPdf10000(benchmark::State& state) { Report(state, true, true); }
void BM_ValuationPdf10000NoSchedule(benchmark::State& state) { Report(state, true, false); }
void BM_ValuationText10000(benchmark::State& state) { Report(state, false, false); }
BENCHMARK(BM_ValuationPdf10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValuationPdf10000NoSchedule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValuationText10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
