#pragma once
// For the import's tests: a file's plan with the default labels, the
// entries it adds, and its first problem in words.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "utility/csv_import.h"

namespace utility {

inline ImportPlan Plan(std::string_view csv, ImportOptions options = {}) {
  return PlanCsvImport(csv, catalogue::DefaultFieldLabels(), options, nullptr);
}

// The entries a plan adds, as its file gives them again.
inline std::vector<catalogue::CatalogueEntry> Entries(const ImportPlan& plan) {
  std::vector<catalogue::CatalogueEntry> entries;
  EXPECT_EQ(ReplayPlannedEntries(plan, [&](const catalogue::CatalogueEntry& e) {
              entries.push_back(e);
              return true;
            }),
            Replay::kDone);
  return entries;
}

inline std::string FirstProblem(const ImportPlan& plan) {
  return plan.problems.empty() ? std::string() : DescribeProblem(plan.problems.front());
}

}  // namespace utility
