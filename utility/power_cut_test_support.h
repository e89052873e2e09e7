#pragma once
// What the power-cut tests do after each cut: the catalogue's files read
// back, both programs started on the folder as a user would start them
// when the power is back, and UTILITY's check, whose findings must be what
// its repair mends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/startup/close_everything.h"
#include "catalogue/startup/test_program.h"
#include "utility/catalogue_repair.h"
#include "utility/load_catalogue.h"
#include "utility/test_catalogue.h"

namespace utility {

using PowerCutFiles = std::map<std::string, std::string>;

// The catalogue's own files in a folder, by name.
inline PowerCutFiles CatalogueFilesIn(const std::filesystem::path& folder) {
  PowerCutFiles files;
  for (const char* name : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNSXX01.NDX",
                           "GUNSXX02.NDX", "GUNSXX03.NDX", "GUNCAT.KSV"}) {
    std::ifstream in(folder / name, std::ios::binary);
    if (in) files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The names of the files that differ between two sets, for a failure.
inline std::string Differing(const PowerCutFiles& a, const PowerCutFiles& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    if (!b.count(name) || b.at(name) != bytes) names += " " + name;
  }
  for (const auto& [name, bytes] : b) {
    if (!a.count(name)) names += " " + name;
  }
  return names.empty() ? "none differ" : "differing:" + names;
}

// The catalogue program's start-up pass to its menu, then its way out.
inline void StartCatalogueProgram(catalogue::TestProgram& p, const std::string& state) {
  catalogue::ShowBanner(p.cat);
  EXPECT_EQ(catalogue::StartupPass(p.cat, catalogue::StartupFrom::kBeginning),
            catalogue::Next::Screen(catalogue::Step::kMainMenu))
      << state;
  catalogue::CloseEverything(p.cat);
  p.cat.lock.Release();
}

// UTILITY's load and check; what the check finds must be what the repair
// mends, and a check after the repair finds nothing. Gives the groups of
// the problems found.
inline std::set<std::string> StartUtilityAndCheck(const std::filesystem::path& folder, const std::string& state) {
  const platform::DosNames names(platform::HostFileSystem(), folder, [](char) { return std::string(); });
  TestRun run(names);
  LoadCatalogue(run.u);
  const CheckReport report = CheckSessionCatalogue(run.u, nullptr);
  std::set<std::string> found;
  for (const auto& [group, g] : report.groups) {
    found.insert(group);
    EXPECT_TRUE(RepairMends(g.kind)) << group << "\n" << state;
  }
  if (!found.empty()) {
    RepairCatalogue(run.u, PlanRepair(report));
    EXPECT_EQ(CheckSessionCatalogue(run.u, nullptr).Texts(), std::vector<std::string>{}) << state;
  }
  run.u.files.CloseAll();
  run.u.lock.Release();
  return found;
}

}  // namespace utility
