#include "utility/catalogue_check.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "catalogue/console/masks.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "index_engine/tree_check.h"
#include "utility/host_files.h"
#include "utility/index_rebuild.h"

namespace utility {
namespace {

struct Links {
  int status = 0;
  double prev = 0;
  double next = 0;
  bool linked() const { return prev != 0 || next != 0; }
};

// Collects problem lines, at most kProblemsPerKind of each kind.
class Problems {
 public:
  explicit Problems(std::vector<std::string>* out) : out_(out) {}
  ~Problems() { Flush(); }
  void Add(const std::string& kind, const std::string& line) {
    if (++counts_[kind] <= kProblemsPerKind) out_->push_back(line);
  }
  void Flush() {
    for (const auto& [kind, count] : counts_) {
      if (count > kProblemsPerKind) {
        out_->push_back("... AND" + console::PlainNumber(static_cast<double>(count - kProblemsPerKind)) +
                        "MORE: " + kind);
      }
    }
    counts_.clear();
  }

 private:
  std::vector<std::string>* out_;
  std::map<std::string, std::size_t> counts_;
};

std::string Num(double v) { return console::PlainNumber(v); }

bool IsEntryNumber(double v, std::uint32_t records) {
  return v >= 1 && v <= records && std::floor(v) == v;
}

void CheckRecords(const std::vector<Links>& links, const CheckedCatalogue& c, Problems& p,
                  CheckReport* report) {
  const auto records = static_cast<std::uint32_t>(links.size());
  for (std::uint32_t n = 1; n <= records; ++n) {
    const Links& l = links[n - 1];
    if (l.status == catalogue::StatusEntry) ++report->entries;
    if (catalogue::IsDeletedStatus(l.status)) ++report->deleted;
    const bool occupied = catalogue::IsOccupiedStatus(l.status);
    if (l.status != catalogue::StatusEmpty && l.status != catalogue::StatusEntry &&
        !catalogue::IsDeletedStatus(l.status)) {
      p.Add("STATUS", "ENTRY" + Num(n) + "HAS STATUS" + Num(l.status) +
                          (catalogue::IsStoredEntryStatus(l.status) ? "(READ AS AN ENTRY)"
                                                                    : "(READ AS NO ENTRY)"));
    }
    if (occupied && n > c.entry_count) {
      p.Add("COUNT", "ENTRY" + Num(n) + "LIES PAST THE ENTRY COUNT" + Num(c.entry_count));
    }
    if (!l.linked()) {
      if (occupied) p.Add("CHAIN", "ENTRY" + Num(n) + "IS NOT LINKED INTO THE ENTRY CHAIN");
      continue;
    }
    if (!IsEntryNumber(l.next, records) || !IsEntryNumber(l.prev, records)) {
      p.Add("CHAIN", "ENTRY" + Num(n) + "LINKS TO NO ENTRY (BACK" + Num(l.prev) + "ON" +
                         Num(l.next) + ")");
      continue;
    }
    const auto next = static_cast<std::uint32_t>(l.next);
    if (next == n) {
      if (static_cast<double>(n) != static_cast<double>(c.chain_tail)) {
        p.Add("CHAIN", "ENTRY" + Num(n) + "ENDS THE CHAIN, BUT THE CHAIN END IS" + Num(c.chain_tail));
      }
    } else if (links[next - 1].prev != n) {
      p.Add("CHAIN", "ENTRY" + Num(n) + "LINKS ON TO" + Num(next) + "WHICH LINKS BACK TO" +
                         Num(links[next - 1].prev));
    }
  }
  if (records > 0 && (!IsEntryNumber(c.chain_tail, records) ||
                      !links[static_cast<std::uint32_t>(c.chain_tail) - 1].linked())) {
    p.Add("CHAIN", "THE CHAIN END" + Num(c.chain_tail) + "IS NO LINKED ENTRY");
  }
}

using KeyList = std::vector<std::pair<std::string, std::uint32_t>>;

void CompareKeys(const std::string& file, KeyList expected, KeyList found, Problems& p) {
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  std::size_t i = 0, j = 0;
  while (i < expected.size() || j < found.size()) {
    if (j == found.size() || (i < expected.size() && expected[i] < found[j])) {
      p.Add(file + " MISSING", file + ": KEY \"" + expected[i].first + "\" OF ENTRY" +
                                   Num(expected[i].second) + "IS MISSING");
      ++i;
    } else if (i == expected.size() || found[j] < expected[i]) {
      p.Add(file + " EXTRA", file + ": KEY \"" + found[j].first + "\" OF ENTRY" +
                                 Num(found[j].second) + "BELONGS TO NO ENTRY");
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
}

void CheckIndexes(const platform::DosNames& names, const CheckedCatalogue& c,
                  const IndexKeySets& keys, Problems& p, CheckReport* report) {
  if (!c.index_names) {
    report->problems.push_back("NO INDEX NAMES: THE DATA FILE NAME HOLDS A DIGIT");
    return;
  }
  for (std::size_t i = 0; i < c.index_names->size(); ++i) {
    const std::string file = IndexFileName((*c.index_names)[i]);
    const std::string host = HostPath(names, file);
    if (!FileExists(names, host)) {
      report->problems.push_back(file + " IS NOT ON THE DISK (NOT BUILT)");
      continue;
    }
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(names.fs(), host);
    if (!r.readable) {
      report->problems.push_back(file + " IS NOT AN INDEX FILE");
      continue;
    }
    for (const std::string& problem : r.problems) p.Add(file + " TREE", file + ": " + problem);
    if (catalogue::NamesAnotherDataFile(r.header.key_expression, c.data_file_name)) {
      report->problems.push_back(file + " WAS BUILT FOR ANOTHER CATALOG: " + r.header.key_expression);
    }
    if (r.header.key_length != catalogue::kIndexKeyLength || r.header.key_type != 0) {
      report->problems.push_back(file + " DOES NOT HOLD 10-CHARACTER KEYS");
      continue;
    }
    KeyList expected, found;
    for (const IndexedKey& k : keys.keys[i]) expected.emplace_back(k.key, k.record);
    for (const index_engine::CheckedEntry& e : r.entries) found.emplace_back(e.key, e.record);
    CompareKeys(file, std::move(expected), std::move(found), p);
  }
}

}  // namespace

CheckReport CheckCatalogue(const platform::DosNames& names, const CheckedCatalogue& c) {
  CheckReport report;
  report.records = c.data->RecordCount();
  std::vector<Links> links(report.records);
  catalogue::EntryBytes record{};
  for (std::uint32_t n = 1; n <= report.records; ++n) {
    c.data->Read(n, record);
    links[n - 1] = Links{catalogue::GetInteger(catalogue::SlotBytes(record, catalogue::kEntryStatusSlot)),
                         catalogue::GetSingle(catalogue::SlotBytes(record, catalogue::kPrevLinkSlot)),
                         catalogue::GetSingle(catalogue::SlotBytes(record, catalogue::kNextLinkSlot))};
  }
  {
    Problems p(&report.problems);
    CheckRecords(links, c, p, &report);
  }
  const IndexKeySets keys = CollectIndexKeys(*c.data, nullptr);
  {
    Problems p(&report.problems);
    CheckIndexes(names, c, keys, p, &report);
  }
  return report;
}

}  // namespace utility
