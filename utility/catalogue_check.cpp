#include "utility/catalogue_check.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "catalogue/console/masks.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/upkeep/host_files.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/tree_check.h"
#include "platform/record_window.h"

namespace utility {
namespace {

struct Links {
  int status = 0;
  double prev = 0;
  double next = 0;
  bool linked() const { return prev != 0 || next != 0; }
};

// Collects the problems of one kind, each in its listing group.
class Problems {
 public:
  Problems(std::vector<Problem>* out, ProblemKind kind) : out_(out), kind_(kind) {}
  void Add(std::string group, std::string text) const {
    out_->push_back(Problem{kind_, std::move(group), std::move(text)});
  }
  Problems Of(ProblemKind kind) const { return Problems(out_, kind); }

 private:
  std::vector<Problem>* out_;
  ProblemKind kind_;
};

bool OfIndexes(ProblemKind kind) { return kind == ProblemKind::kIndex || kind == ProblemKind::kIndexNames; }

std::string Num(double v) { return console::PlainNumber(v); }

bool IsEntryNumber(double v, std::uint32_t records) {
  return v >= 1 && v <= records && std::floor(v) == v;
}

void CheckRecords(const std::vector<Links>& links, const CheckedCatalogue& c, const Problems& p,
                  CheckReport* report) {
  const auto records = static_cast<std::uint32_t>(links.size());
  for (std::uint32_t n = 1; n <= records; ++n) {
    const Links& l = links[n - 1];
    if (l.status == catalogue::StatusEntry) ++report->entries;
    if (catalogue::IsDeletedStatus(l.status)) ++report->deleted;
    const bool occupied = catalogue::IsOccupiedStatus(l.status);
    if (l.status != catalogue::StatusEmpty && l.status != catalogue::StatusEntry &&
        !catalogue::IsDeletedStatus(l.status)) {
      p.Of(ProblemKind::kStatus).Add("STATUS", "ENTRY" + Num(n) + "HAS STATUS" + Num(l.status) +
                          (catalogue::IsStoredEntryStatus(l.status) ? "(READ AS AN ENTRY)"
                                                                    : "(READ AS NO ENTRY)"));
    }
    if (occupied && n > c.entry_count) {
      p.Of(ProblemKind::kCount).Add("COUNT", "ENTRY" + Num(n) + "LIES PAST THE ENTRY COUNT" + Num(c.entry_count));
    }
    if (!l.linked()) {
      if (occupied) p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "IS NOT LINKED INTO THE ENTRY CHAIN");
      continue;
    }
    if (!IsEntryNumber(l.next, records) || !IsEntryNumber(l.prev, records)) {
      p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "LINKS TO NO ENTRY (BACK" + Num(l.prev) + "ON" +
                         Num(l.next) + ")");
      continue;
    }
    const auto next = static_cast<std::uint32_t>(l.next);
    if (next == n) {
      if (static_cast<double>(n) != static_cast<double>(c.chain_tail)) {
        p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "ENDS THE CHAIN, BUT THE CHAIN END IS" + Num(c.chain_tail));
      }
    } else if (links[next - 1].prev != n) {
      p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "LINKS ON TO" + Num(next) + "WHICH LINKS BACK TO" +
                         Num(links[next - 1].prev));
    }
  }
  // A catalogue none of whose records is linked has no chain yet; its end is
  // then 1, as in a new catalogue.
  const bool any_linked = std::any_of(links.begin(), links.end(), [](const Links& l) { return l.linked(); });
  const bool chain_end_sound = any_linked ? IsEntryNumber(c.chain_tail, records) &&
                                                links[static_cast<std::uint32_t>(c.chain_tail) - 1].linked()
                                          : c.chain_tail == 1;
  if (records > 0 && !chain_end_sound) {
    p.Of(ProblemKind::kChain).Add("CHAIN", "THE CHAIN END" + Num(c.chain_tail) + "IS NO LINKED ENTRY");
  }
}

using KeyList = std::vector<std::pair<std::string, std::uint32_t>>;

void CompareKeys(const std::string& file, KeyList expected, KeyList found, const Problems& p) {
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
                  const catalogue::IndexKeySets& keys, const Problems& p) {
  if (!c.index_names) {
    p.Of(ProblemKind::kIndexNames).Add("NAMES", "NO INDEX NAMES: THE DATA FILE NAME HOLDS A DIGIT");
    return;
  }
  for (std::size_t i = 0; i < c.index_names->size(); ++i) {
    const std::string file = catalogue::IndexFileName((*c.index_names)[i]);
    const std::string host = catalogue::HostPath(names, file);
    if (!catalogue::FileExists(names, host)) {
      p.Add(file, file + " IS NOT ON THE DISK (NOT BUILT)");
      continue;
    }
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(names.fs(), host);
    if (!r.readable) {
      p.Add(file, file + " IS NOT AN INDEX FILE");
      continue;
    }
    for (const std::string& problem : r.problems) p.Add(file + " TREE", file + ": " + problem);
    if (catalogue::NamesAnotherDataFile(r.header.key_expression, c.data_file_name)) {
      p.Add(file, file + " WAS BUILT FOR ANOTHER CATALOG: " + r.header.key_expression);
    }
    if (r.header.key_length != catalogue::kIndexKeyLength || r.header.key_type != 0) {
      p.Add(file, file + " DOES NOT HOLD 10-CHARACTER KEYS");
      continue;
    }
    KeyList expected, found;
    for (const catalogue::IndexedKey& k : keys.keys[i]) expected.emplace_back(k.key, k.record);
    for (const index_engine::CheckedEntry& e : r.entries) found.emplace_back(e.key, e.record);
    CompareKeys(file, std::move(expected), std::move(found), p);
  }
}

}  // namespace

CheckReport CheckCatalogue(const platform::DosNames& names, const CheckedCatalogue& c) {
  CheckReport report;
  report.records = c.data->RecordCount();
  std::vector<Links> links(report.records);
  platform::RecordWindow ahead;  // the pass reads the file a block at a time
  for (std::uint32_t n = 1; n <= report.records; ++n) {
    const std::span<const std::uint8_t> record = ahead.Record(*c.data, n);
    links[n - 1] = Links{catalogue::GetInteger(catalogue::SlotBytes(record, catalogue::kEntryStatusSlot)),
                         catalogue::GetSingle(catalogue::SlotBytes(record, catalogue::kPrevLinkSlot)),
                         catalogue::GetSingle(catalogue::SlotBytes(record, catalogue::kNextLinkSlot))};
  }
  const Problems p(&report.problems, ProblemKind::kIndex);
  CheckRecords(links, c, p, &report);
  CheckIndexes(names, c, catalogue::CollectIndexKeys(*c.data, nullptr), p);
  return report;
}

std::string_view KindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kStatus: return "STATUS";
    case ProblemKind::kCount: return "ENTRY COUNT";
    case ProblemKind::kChain: return "ENTRY CHAIN";
    case ProblemKind::kIndex: return "INDEXES";
    case ProblemKind::kIndexNames: return "INDEX NAMES";
  }
  return {};
}

std::string_view MendOf(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kStatus: return "REPAIR: 2 IF READ AS AN ENTRY, ELSE 9 (DELETED)";
    case ProblemKind::kCount: return "REPAIR: THE COUNT SET TO THE LAST ENTRY IN USE";
    case ProblemKind::kChain: return "REPAIR: THE ENTRIES LINKED ANEW IN NUMBER ORDER";
    case ProblemKind::kIndex: return "REPAIR OR ITEM 1: THE THREE INDEXES REBUILT";
    case ProblemKind::kIndexNames: return "CHOOSE A NAME WITHOUT DIGITS IN THE CATALOG PROGRAM";
  }
  return {};
}

bool RepairMends(ProblemKind kind) { return kind != ProblemKind::kIndexNames; }

std::size_t CheckReport::Count(ProblemKind kind) const {
  return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(),
                                                [kind](const Problem& p) { return p.kind == kind; }));
}

std::vector<std::string> CheckReport::Texts() const {
  std::vector<std::string> texts;
  for (const Problem& p : problems) texts.push_back(p.text);
  return texts;
}

std::vector<std::string> ShortListing(const CheckReport& report) {
  std::vector<std::string> lines;
  std::map<std::string, std::size_t> counts;
  // The counts of what was left out follow the problems of the records, and
  // those of the indexes at the end.
  const auto count_the_rest = [&] {
    for (const auto& [group, count] : counts) {
      if (count > kProblemsPerKind) {
        lines.push_back("... AND" + Num(static_cast<double>(count - kProblemsPerKind)) + "MORE: " + group);
      }
    }
    counts.clear();
  };
  bool in_indexes = false;
  for (const Problem& p : report.problems) {
    if (!in_indexes && OfIndexes(p.kind)) {
      count_the_rest();
      in_indexes = true;
    }
    if (++counts[p.group] <= kProblemsPerKind) lines.push_back(p.text);
  }
  count_the_rest();
  return lines;
}

std::vector<std::string> KindSummary(const CheckReport& report) {
  std::vector<std::string> lines;
  for (const ProblemKind kind : kProblemKinds) {
    const std::size_t n = report.Count(kind);
    if (n == 0) continue;
    std::string name(KindName(kind));
    name.resize(13, ' ');
    lines.push_back(console::NumberMask("######", static_cast<double>(n)) + " " + name + std::string(MendOf(kind)));
  }
  return lines;
}

}  // namespace utility
