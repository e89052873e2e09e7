/*
 * Supplies a report with its stored entries and its groups. CatalogueEntries reads them from the
 * catalogue's files and EntryList from memory, both in number order, while WalkGroups turns a
 * finished EntryOrder into Begin, Item and End calls with each group's totals.
 */
#include "utility/valuation_source.h"

#include <algorithm>
#include <string>

namespace utility {

void ValuationTotals::Add(double price, double value) {
  ++entries;
  purchase_price += price;
  current_value += value;
}

void CatalogueEntries::ForEachStored(const std::function<void(const catalogue::CatalogueEntry&)>& each) {
  for (std::uint32_t n = 1; n <= files_.records(); ++n) {
    if (files_.StatusAhead(n) == catalogue::StatusEntry) each(files_.EntryAhead(n));
  }
}

EntryList::EntryList(std::vector<catalogue::CatalogueEntry> entries) : entries_(std::move(entries)) {
  // Entry searches by halves and relies on this order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const auto& a, const auto& b) { return a.number < b.number; });
}

void EntryList::ForEachStored(const std::function<void(const catalogue::CatalogueEntry&)>& each) {
  for (const catalogue::CatalogueEntry& e : entries_) {
    if (e.status == catalogue::StatusEntry) each(e);
  }
}

const catalogue::CatalogueEntry& EntryList::Entry(std::uint32_t n) {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), static_cast<float>(n),
                                   [](const auto& e, float number) { return e.number < number; });
  // A number not in the list gives none_; the status is not looked at.
  return at != entries_.end() && at->number == static_cast<float>(n) ? *at : none_;
}

void WalkGroups(const EntryOrder& order, GroupVisitor& visitor) {
  EntryOrder::Reader reader = order.Read();
  std::string key;
  ValuationTotals totals;
  bool open = false;
  while (const EntryOrder::Entry* e = reader.Next()) {
    // The flag is needed because the first key may be empty and so equal the initial key.
    if (!open || e->key() != key) {
      if (open) visitor.End(key, totals);
      key = e->key();
      totals = {};
      open = true;
      visitor.Begin(key, *e);
    }
    totals.Add(e->price, e->value);
    visitor.Item(*e);
  }
  // Closes the last group; an empty order makes no calls.
  if (open) visitor.End(key, totals);
}

}  // namespace utility
