// Catalogues whose files hold damaged bytes, run through the whole program:
// start-up, editing and browsing, the searches and the listings, with the
// indexes on. Whatever the files hold, each run ends in a screen that waits
// for a key: never a crash, a hang, an out-of-range read or a report that
// runs away.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "catalogue/search/search_test_support.h"
#include "platform/damaged_bytes.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Save(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Damages a file of records of `length` bytes in one of several ways.
void Damage(std::mt19937& rng, const fs::path& p, std::size_t length) {
  Bytes b = Load(p);
  platform::DamageRecords(rng, b, length);
  Save(p, b);
}

// Index files: damaged like the others, or with page numbers and counts in
// the tree pages that point anywhere.
void DamageIndex(std::mt19937& rng, const fs::path& p) {
  if (rng() % 2) return Damage(rng, p, 512);
  Bytes b = Load(p);
  for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n && b.size() > 512; ++i) {
    const std::size_t page = 1 + rng() % (b.size() / 512 - (b.size() % 512 == 0));
    const std::size_t at = page * 512 + 4 * (rng() % 128);
    if (at + 4 > b.size()) continue;
    const std::uint32_t v = rng() % 3 == 0 ? static_cast<std::uint32_t>(rng()) : rng() % 8;
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  Save(p, b);
}

// What the user does in one run from the main menu.
const std::vector<std::vector<std::string_view>> kScripts = {
    {"2", "1", "Enter", "PgDn", "PgDn", "PgUp", "F2", "F2", "F1", "F1", "F1", "F10"},
    {"2", "5", "Enter", "F9", "F2", "F2", "F2", "F10"},
    {"1", "F3", "Y", "PgDn", "PgDn", "F10"},
    {"3", "F6", "F1", "F1", "F1", "F1", "F1", "F1"},
    {"3", "F7", "F1", "F1", "F1", "F1"},
    {"3", "F2", "F2", "F2", "F6", "Enter"},
    {"3", "F2", "F2", "F2", "F2", "F2", "F7", "Enter"},
    {"3", "F3", "1", "Enter", "30", "Enter"},
    {"3", "F2", "F2", "F2", "F3", "1", "Enter", "999", "Enter", "Enter"},
    {"3", "F4", "F1", "F1", "F1", "F1", "F1", "F2", "F2"},
    {"3", "F2", "F2", "F2", "F2", "F2", "F4", "Enter", "F3"},
    {"3", "F2", "F4", "F2"},
    {"3", "Down", "BOLT", "F6", "F1", "F2", "F2", "F1", "F1"},
    {"3", "Down", "Down", "COLT", "F6", "F5", "F1", "F1"},
    {"3", "RIFLE", "F6", "F1", "F1", "F1"},
    {"3", "Down", "P", "F4", "F2", "F1", "F1"},
};

TEST(DamagedCatalogue, EveryScreenStaysUsable) {
  std::mt19937 rng(1986);
  const char* const kFiles[] = {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNCAT.KSV",
                                "GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"};
  const std::size_t kLengths[] = {196, 340, 118, 14, 22, 512, 512, 512};
  const int kLevels[] = {LevelCollector, LevelAdvanced, LevelLicensed};
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SearchProgram p(kLevels[rng() % 3], 30);
    p.MakeIndexes();
    for (std::size_t f = 0; f < std::size(kFiles); ++f) {
      if (rng() % 3 != 0) continue;
      const fs::path path = p.dir / kFiles[f];
      if (kLengths[f] == 512) {
        DamageIndex(rng, path);
      } else {
        Damage(rng, path, kLengths[f]);
      }
    }
    ShowBanner(p.cat);
    for (int run = 0; run < 3; ++run) {
      // The key answers whatever start-up shows; the main menu ignores it.
      p.RunWith({"x"}, Next::Startup(StartupFrom::kBeginning));
      const auto& script = kScripts[rng() % kScripts.size()];
      for (std::string_view k : script) p.keys.Type({k});
      p.RunWith({});
    }
    if (fs::exists(p.dir / "GUN.DOC")) {
      EXPECT_LT(fs::file_size(p.dir / "GUN.DOC"), 1u << 20);
    }
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace catalogue
