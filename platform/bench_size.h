#pragma once
// The size of the benchmarks' catalogues and indexes: `fallback` entries
// (keys), or the count that ARMOTHEK_BENCH_ENTRIES gives, so that the
// same programs can also be run at a million entries without making every
// run that long.

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace platform {

inline int BenchEntries(int fallback) {
  const char* given = std::getenv("ARMOTHEK_BENCH_ENTRIES");
  if (given == nullptr || *given == '\0') return fallback;
  const int count = std::stoi(given);
  if (count < 1) throw std::invalid_argument("ARMOTHEK_BENCH_ENTRIES must be at least 1");
  return count;
}

}  // namespace platform
