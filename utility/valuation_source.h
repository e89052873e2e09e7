#pragma once
// Where the valuation reports read their entries, and their walk through
// the groups. A report reads the stored entries (status 2) once or twice
// in number order, gathering what it sums and lays out into an EntryOrder,
// then reads them again one by one in the report's order; so it holds one
// group's figures and one entry at a time, never the whole catalogue.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/files/entry_records.h"
#include "utility/entry_reader.h"
#include "utility/utility.h"
#include "utility/valuation_order.h"

namespace utility {

struct ValuationTotals {
  std::uint32_t entries = 0;
  double purchase_price = 0;
  double current_value = 0;

  double gain() const { return current_value - purchase_price; }
  void Add(double price, double value);
};

class ReportEntries {
 public:
  virtual ~ReportEntries() = default;
  // Every stored entry, in number order.
  virtual void ForEachStored(const std::function<void(const catalogue::CatalogueEntry&)>& each) = 0;
  // Entry n, which ForEachStored gave; valid until the next call.
  virtual const catalogue::CatalogueEntry& Entry(std::uint32_t n) = 0;
  // The same with only its general fields (its data file's record) read;
  // the others as they come.
  virtual const catalogue::CatalogueEntry& GeneralFields(std::uint32_t n) { return Entry(n); }
};

// The entries of the session's catalogue (loaded). Throws DosError for a
// failure of the disk.
class CatalogueEntries final : public ReportEntries {
 public:
  explicit CatalogueEntries(Session& s) : files_(s) {}
  void ForEachStored(const std::function<void(const catalogue::CatalogueEntry&)>& each) override;
  const catalogue::CatalogueEntry& Entry(std::uint32_t n) override { return files_.Entry(n); }
  const catalogue::CatalogueEntry& GeneralFields(std::uint32_t n) override { return files_.GeneralFields(n); }

 private:
  EntryFiles files_;
};

// Entries held in memory, for tests and benchmarks; those whose status is
// not 2 are left out as the catalogue's are.
class EntryList final : public ReportEntries {
 public:
  explicit EntryList(std::vector<catalogue::CatalogueEntry> entries);
  void ForEachStored(const std::function<void(const catalogue::CatalogueEntry&)>& each) override;
  const catalogue::CatalogueEntry& Entry(std::uint32_t n) override;

 private:
  std::vector<catalogue::CatalogueEntry> entries_;  // by number
  catalogue::CatalogueEntry none_;
};

// What a walk through the groups is told, in the report's order.
class GroupVisitor {
 public:
  virtual ~GroupVisitor() = default;
  // Before the group's first entry, which comes next.
  virtual void Begin(std::string_view key, const EntryOrder::Entry& first) = 0;
  virtual void Item(const EntryOrder::Entry& e) = 0;
  virtual void End(std::string_view key, const ValuationTotals& totals) = 0;
};
void WalkGroups(const EntryOrder& order, GroupVisitor& visitor);

}  // namespace utility
