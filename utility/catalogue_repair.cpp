#include "utility/catalogue_repair.h"

#include "catalogue/files/control_file.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"
#include "platform/record_window.h"
#include "utility/photo_folder.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {

// A slot of an EntryRecord held in memory, to read or change in place.
std::span<std::uint8_t> At(catalogue::EntryBytes& record, catalogue::ByteSlot slot) {
  return std::span(record).subspan(slot.offset, slot.width);
}

// A status read as an entry becomes 2; any other unknown one 9, so that
// what the record holds stays in the catalogue (F7 finds it, and it can be
// saved again or emptied) instead of becoming a free number a new entry
// would overwrite.
int RepairedStatus(int status) {
  if (status == catalogue::StatusEmpty || status == catalogue::StatusEntry ||
      catalogue::IsDeletedStatus(status)) {
    return status;
  }
  return catalogue::IsStoredEntryStatus(status) ? catalogue::StatusEntry : catalogue::StatusDeleted;
}

// Which records are in use after the statuses the plan sets, a bit each
// (element n - 1 for record n), so that the relinking can look ahead.
std::vector<bool> RecordsInUse(const platform::RecordFile& data, bool repair_statuses) {
  std::vector<bool> in_use(data.RecordCount());
  platform::RecordWindow ahead;  // the pass reads the file a block at a time
  for (std::uint32_t n = 1; n <= data.RecordCount(); ++n) {
    int status = catalogue::GetInteger(catalogue::SlotBytes(ahead.Record(data, n), catalogue::kEntryStatusSlot));
    if (repair_statuses) status = RepairedStatus(status);
    in_use[n - 1] = catalogue::IsOccupiedStatus(status);
  }
  return in_use;
}

// The first record in use from `from` on, or 0 when there is none.
std::uint32_t NextInUse(const std::vector<bool>& in_use, std::uint32_t from) {
  for (std::uint32_t n = from; n <= in_use.size(); ++n) {
    if (in_use[n - 1]) return n;
  }
  return 0;
}

// The last record in use, or 0 when there is none.
std::uint32_t LastInUse(const std::vector<bool>& in_use) {
  for (auto n = static_cast<std::uint32_t>(in_use.size()); n > 0; --n) {
    if (in_use[n - 1]) return n;
  }
  return 0;
}

}  // namespace

RepairPlan PlanRepair(const CheckReport& report) {
  RepairPlan plan;
  plan.statuses = report.Count(ProblemKind::kStatus) > 0;
  plan.chain = report.Count(ProblemKind::kChain) > 0 || report.statuses_need.chain;
  plan.count = report.Count(ProblemKind::kCount) > 0 || report.statuses_need.count;
  plan.indexes = report.Count(ProblemKind::kIndex) > 0 || report.statuses_need.indexes;
  return plan;
}

std::vector<std::string> DescribePlan(const RepairPlan& plan) {
  std::vector<std::string> lines;
  if (plan.statuses) lines.emplace_back("Set each unknown status to 2 where it is read as an entry, else to 9 (deleted)");
  if (plan.chain) lines.emplace_back("Link the entries in use anew, in number order, and set the chain end");
  if (plan.count) lines.emplace_back("Set the entry count to the last entry in use");
  if (plan.indexes) lines.emplace_back("Rebuild the three indexes from the data file");
  return lines;
}

RepairResult RepairCatalogue(Session& s, const RepairPlan& plan) {
  RepairResult result;
  const std::uint32_t records = OpenDataRecords(s);
  platform::RecordFile& data = s.files.data();
  const std::vector<bool> in_use =
      plan.chain || plan.count ? RecordsInUse(data, plan.statuses) : std::vector<bool>{};
  const std::uint32_t last_in_use = LastInUse(in_use);

  if (plan.statuses || plan.chain) {
    std::uint32_t previous_in_use = 0;  // the last record in use passed
    catalogue::EntryBytes record{};
    for (std::uint32_t n = 1; n <= records; ++n) {
      data.Read(n, record);
      const catalogue::EntryBytes before = record;
      if (plan.statuses) {
        const int status = catalogue::GetInteger(At(record, catalogue::kEntryStatusSlot));
        const int repaired = RepairedStatus(status);
        if (repaired != status) {
          catalogue::PutInteger(At(record, catalogue::kEntryStatusSlot), static_cast<std::int16_t>(repaired));
          ++result.statuses_set;
        }
      }
      if (plan.chain) {
        double prev = 0, next = 0;
        if (in_use[n - 1]) {
          prev = previous_in_use == 0 ? 1 : previous_in_use;
          const std::uint32_t following = n == last_in_use ? 0 : NextInUse(in_use, n + 1);
          next = following == 0 ? n : following;
          previous_in_use = n;
        }
        if (catalogue::GetSingle(At(record, catalogue::kPrevLinkSlot)) != prev ||
            catalogue::GetSingle(At(record, catalogue::kNextLinkSlot)) != next) {
          catalogue::PutSingle(At(record, catalogue::kPrevLinkSlot), prev);
          catalogue::PutSingle(At(record, catalogue::kNextLinkSlot), next);
          ++result.records_relinked;
        }
      }
      if (record != before) data.Write(n, record);
    }
  }
  if (plan.chain) {
    const float tail = last_in_use == 0 ? 1.0f : static_cast<float>(last_in_use);
    catalogue::WriteChainTail(s.files, tail);
    s.loaded.chain_tail = tail;
  }
  if (plan.count) {
    const double count = last_in_use;
    catalogue::WriteEntryCount(s.files, count);
    s.loaded.entry_count = count;
    result.entry_count = count;
  }
  // The mended records are on the disk before the indexes are built from
  // them, and before the repair says it is done.
  s.files.FlushWritten();
  if (plan.indexes) result.rebuild = RebuildIndexes(s, nullptr);
  return result;
}

CheckReport CheckSessionCatalogue(Session& s, const std::function<void(const Problem&)>& each) {
  OpenDataRecords(s);
  CheckOptions options;
  options.keep_per_group = kProblemsPerKind;
  options.each = each;
  const std::string pictures = PhotoFolderName(s.files.names.catalogue);
  return CheckCatalogue(s.files.dos_names(),
                        CheckedCatalogue{&s.files.data(), s.files.names.data, s.loaded.entry_count,
                                         s.loaded.chain_tail, CurrentIndexNames(s), pictures,
                                         catalogue::HostPath(s.files.dos_names(), pictures)},
                        options);
}

}  // namespace utility
