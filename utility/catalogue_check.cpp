#include "utility/catalogue_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "catalogue/console/masks.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "index_engine/index_file.h"
#include "platform/dos_errors.h"
#include "platform/picture.h"
#include "platform/record_window.h"
#include "utility/photo_folder.h"

namespace utility {
namespace {

// A record's status and links as stored, the links decoded when used so
// that every value prints as the file holds it.
struct Links {
  std::int16_t status = 0;
  std::array<std::uint8_t, 4> prev_bytes{};
  std::array<std::uint8_t, 4> next_bytes{};

  double prev() const { return catalogue::GetSingle(prev_bytes); }
  double next() const { return catalogue::GetSingle(next_bytes); }
  bool linked() const { return prev() != 0 || next() != 0; }
};

Links LinksOf(std::span<const std::uint8_t> record) {
  Links l;
  l.status = static_cast<std::int16_t>(catalogue::GetInteger(catalogue::SlotBytes(record, catalogue::kEntryStatusSlot)));
  std::ranges::copy(catalogue::SlotBytes(record, catalogue::kPrevLinkSlot), l.prev_bytes.begin());
  std::ranges::copy(catalogue::SlotBytes(record, catalogue::kNextLinkSlot), l.next_bytes.begin());
  return l;
}

// Counts every problem into the report, keeps the first keep_per_group of
// each group and hands each to the caller's `each`.
class Problems {
 public:
  Problems(CheckReport* report, const CheckOptions& options, ProblemKind kind)
      : report_(report), options_(&options), kind_(kind) {}
  void Add(std::string group, std::string text) const {
    CheckReport::Group& g = report_->groups.try_emplace(group, CheckReport::Group{kind_, 0}).first->second;
    ++g.count;
    ++report_->found;
    Problem problem{kind_, std::move(group), std::move(text)};
    if (options_->each) options_->each(problem);
    if (g.count <= options_->keep_per_group) report_->problems.push_back(std::move(problem));
  }
  Problems Of(ProblemKind kind) const { return Problems(report_, *options_, kind); }

 private:
  CheckReport* report_;
  const CheckOptions* options_;
  ProblemKind kind_;
};

bool OfIndexes(ProblemKind kind) { return kind == ProblemKind::kIndex || kind == ProblemKind::kIndexNames; }

std::string Num(double v) { return console::PlainNumber(v); }

bool IsEntryNumber(double v, std::uint32_t records) {
  return v >= 1 && v <= records && std::floor(v) == v;
}

// Checks every record in one pass, each one read ahead of its check so
// that a link on to the next record, as entries made one after another
// have, costs no read of its own; a link elsewhere reads that record
// alone. Hands the keys of each record to `runs`, when given.
void CheckRecords(const CheckedCatalogue& c, catalogue::KeyRuns* runs, const Problems& p,
                  CheckReport* report) {
  const std::uint32_t records = report->records;
  platform::RecordWindow ahead;  // the pass reads the file a block at a time
  const auto read_in_turn = [&](std::uint32_t n) {
    const std::span<const std::uint8_t> record = ahead.Record(*c.data, n);
    if (runs != nullptr) {
      catalogue::AddIndexKeys(record, n, [&](int index, std::string_view key, std::uint32_t r) {
        runs->Add(index, key, r);
      });
    }
    return LinksOf(record);
  };
  const auto read_alone = [&](std::uint32_t n) {
    catalogue::EntryBytes record{};
    c.data->Read(n, record);
    return LinksOf(record);
  };
  bool any_linked = false;
  Links l = records > 0 ? read_in_turn(1) : Links{};
  for (std::uint32_t n = 1; n <= records; ++n) {
    const Links after = n < records ? read_in_turn(n + 1) : Links{};
    if (l.status == catalogue::StatusEntry) ++report->entries;
    if (catalogue::IsDeletedStatus(l.status)) ++report->deleted;
    const bool occupied = catalogue::IsOccupiedStatus(l.status);
    if (l.status != catalogue::StatusEmpty && l.status != catalogue::StatusEntry &&
        !catalogue::IsDeletedStatus(l.status)) {
      p.Of(ProblemKind::kStatus).Add("STATUS", "ENTRY" + Num(n) + "HAS STATUS" + Num(l.status) +
                          (catalogue::IsStoredEntryStatus(l.status) ? "(READ AS AN ENTRY)"
                                                                    : "(READ AS NO ENTRY)"));
      if (!catalogue::IsStoredEntryStatus(l.status)) {
        report->statuses_need.indexes = true;
        report->statuses_need.count |= !occupied && n > c.entry_count;
        report->statuses_need.chain |= !occupied && !l.linked();
      }
    }
    if (occupied && n > c.entry_count) {
      p.Of(ProblemKind::kCount).Add("COUNT", "ENTRY" + Num(n) + "LIES PAST THE ENTRY COUNT" + Num(c.entry_count));
    }
    const double prev = l.prev();
    const double next_link = l.next();
    if (!l.linked()) {
      if (occupied) p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "IS NOT LINKED INTO THE ENTRY CHAIN");
    } else if (!IsEntryNumber(next_link, records) || !IsEntryNumber(prev, records)) {
      p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "LINKS TO NO ENTRY (BACK" + Num(prev) + "ON" +
                         Num(next_link) + ")");
    } else if (const auto next = static_cast<std::uint32_t>(next_link); next == n) {
      if (static_cast<double>(n) != static_cast<double>(c.chain_tail)) {
        p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "ENDS THE CHAIN, BUT THE CHAIN END IS" + Num(c.chain_tail));
      }
    } else if (const double back = (next == n + 1 ? after : read_alone(next)).prev(); back != n) {
      p.Of(ProblemKind::kChain).Add("CHAIN", "ENTRY" + Num(n) + "LINKS ON TO" + Num(next) + "WHICH LINKS BACK TO" +
                         Num(back));
    }
    any_linked = any_linked || l.linked();
    l = after;
  }
  // A catalogue none of whose records is linked has no chain yet; its end is
  // then 1, as in a new catalogue.
  const bool chain_end_sound = any_linked ? IsEntryNumber(c.chain_tail, records) &&
                                                read_alone(static_cast<std::uint32_t>(c.chain_tail)).linked()
                                          : c.chain_tail == 1;
  if (records > 0 && !chain_end_sound) {
    p.Of(ProblemKind::kChain).Add("CHAIN", "THE CHAIN END" + Num(c.chain_tail) + "IS NO LINKED ENTRY");
  }
}

// The names of a folder's files as the screen can show them: a byte that is
// not printable ASCII as "?".
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '?';
  }
  return shown;
}

// Each picture's entry is one in use, and each picture reads whole (a JPEG
// at its smallest scale, which reads all of its data).
void CheckPictures(const platform::DosNames& names, const CheckedCatalogue& c, const Problems& p,
                   std::uint32_t records) {
  const Problems pictures = p.Of(ProblemKind::kPictures);
  const PhotoFolder folder = ListPhotoFolder(names, c.picture_folder_host);
  for (const PhotoFile& f : folder.photos) {
    const std::string shown = "PICTURE " + c.picture_folder + "/" + Shown(f.name);
    catalogue::EntryBytes record{};
    if (f.entry <= records) c.data->Read(f.entry, record);
    if (f.entry > records ||
        !catalogue::IsOccupiedStatus(catalogue::GetInteger(catalogue::SlotBytes(record, catalogue::kEntryStatusSlot)))) {
      pictures.Add("PICTURES", shown + ": NO ENTRY" + Num(f.entry));
      continue;
    }
    const FileBytes read = ReadUserFile(names, c.picture_folder_host + "/" + f.name);
    const std::string problem = read.problem.empty() ? platform::DecodePicture(read.bytes, 1, 1).problem : read.problem;
    if (!problem.empty()) pictures.Add("PICTURES", shown + " CANNOT BE READ: " + Shown(problem));
  }
  for (const std::string& other : folder.others) {
    pictures.Add("PICTURES", c.picture_folder + "/" + Shown(other) + " IS NOT A PICTURE OF AN ENTRY");
  }
}

// In the runs, list i holds the keys index i should hold by the data file,
// and list kIndexCount + i those its file holds.
int FoundList(std::size_t index) { return catalogue::kIndexCount + static_cast<int>(index); }

// Whether the file's keys are of the kind the data file gives.
bool HoldsCatalogueKeys(const index_engine::IndexHeader& header) {
  return header.key_length == catalogue::kIndexKeyLength && header.key_type == 0;
}

// What was read of one index file before its keys are compared.
struct IndexFileState {
  std::string file;  // "GUNSXX01.NDX"
  bool on_disk = false;
  index_engine::IndexFileReport report;
};

// Walks the index file, adding its keys to the runs when they can be
// compared.
IndexFileState ReadIndexFile(const platform::DosNames& names, const std::string& index_name,
                             catalogue::KeyRuns& runs, int list) {
  IndexFileState state;
  state.file = catalogue::IndexFileName(index_name);
  const std::string host = catalogue::HostPath(names, state.file);
  state.on_disk = catalogue::FileExists(names, host);
  if (!state.on_disk) return state;
  std::optional<platform::DosError> failure;  // kept until the walk has closed the file
  state.report = index_engine::CheckIndexFile(
      names.fs(), host,
      [&](const index_engine::IndexHeader& header, const std::uint8_t* key, std::uint32_t record) {
        if (failure || !HoldsCatalogueKeys(header)) return;
        try {
          runs.Add(list, key, record);
        } catch (const platform::DosError& e) {
          failure = e;
        }
      });
  if (failure) throw *failure;
  return state;
}

// One merge of the keys the data file gives with those the file holds,
// both in key order, equal keys by record number.
void CompareKeys(const std::string& file, const catalogue::KeyRuns& runs, std::size_t index,
                 const Problems& p) {
  const auto key_text = [](const std::uint8_t* key) {
    return std::string(reinterpret_cast<const char*>(key), catalogue::kIndexKeyLength);
  };
  catalogue::KeyRuns::Reader expected = runs.Read(static_cast<int>(index));
  catalogue::KeyRuns::Reader found = runs.Read(FoundList(index));
  const std::uint8_t* e_key = nullptr;
  const std::uint8_t* f_key = nullptr;
  std::uint32_t e_record = 0, f_record = 0;
  bool e_more = expected.Next(&e_key, &e_record);
  bool f_more = found.Next(&f_key, &f_record);
  while (e_more || f_more) {
    int order = 0;  // of the expected key against the found one
    if (!f_more) {
      order = -1;
    } else if (!e_more) {
      order = 1;
    } else {
      order = std::memcmp(e_key, f_key, catalogue::kIndexKeyLength);
      if (order == 0) order = e_record < f_record ? -1 : e_record > f_record ? 1 : 0;
    }
    if (order < 0) {
      p.Add(file + " MISSING", file + ": KEY \"" + key_text(e_key) + "\" OF ENTRY" + Num(e_record) + "IS MISSING");
    } else if (order > 0) {
      p.Add(file + " EXTRA", file + ": KEY \"" + key_text(f_key) + "\" OF ENTRY" + Num(f_record) +
                                 "BELONGS TO NO ENTRY");
    }
    if (order <= 0) e_more = expected.Next(&e_key, &e_record);
    if (order >= 0) f_more = found.Next(&f_key, &f_record);
  }
}

void CheckIndexes(const platform::DosNames& names, const catalogue::IndexNames& index_names,
                  const std::string& data_file_name, catalogue::KeyRuns& runs, const Problems& p) {
  // Every file's keys go into the runs before any are read back.
  std::vector<IndexFileState> files;
  for (std::size_t i = 0; i < index_names.size(); ++i) {
    files.push_back(ReadIndexFile(names, index_names[i], runs, FoundList(i)));
  }
  runs.Finish();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const IndexFileState& f = files[i];
    const index_engine::IndexFileReport& r = f.report;
    if (!f.on_disk) {
      p.Add(f.file, f.file + " IS NOT ON THE DISK (NOT BUILT)");
      continue;
    }
    if (!r.readable) {
      p.Add(f.file, f.file + " IS NOT AN INDEX FILE");
      continue;
    }
    for (const std::string& problem : r.problems) p.Add(f.file + " TREE", f.file + ": " + problem);
    if (catalogue::NamesAnotherDataFile(r.header.key_expression, data_file_name)) {
      p.Add(f.file, f.file + " WAS BUILT FOR ANOTHER CATALOG: " + r.header.key_expression);
    }
    if (!HoldsCatalogueKeys(r.header)) {
      p.Add(f.file, f.file + " DOES NOT HOLD 10-CHARACTER KEYS");
      continue;
    }
    CompareKeys(f.file, runs, i, p);
  }
}

}  // namespace

CheckReport CheckCatalogue(const platform::DosNames& names, const CheckedCatalogue& c,
                           const CheckOptions& options) {
  CheckReport report;
  report.records = c.data->RecordCount();
  // The keys go to the rebuild's temporary file, as the two never run at
  // the same time; without index names there are none to compare.
  std::optional<catalogue::KeyRuns> runs;
  if (c.index_names) {
    runs.emplace(names, catalogue::HostPath(names, catalogue::SortFileName((*c.index_names)[0])),
                 options.run_keys);
  }
  const Problems p(&report, options, ProblemKind::kIndex);
  CheckRecords(c, runs ? &*runs : nullptr, p, &report);
  if (!c.picture_folder.empty()) CheckPictures(names, c, p, report.records);
  if (!runs) {
    p.Of(ProblemKind::kIndexNames).Add("NAMES", "NO INDEX NAMES: THE DATA FILE NAME HOLDS A DIGIT");
    return report;
  }
  CheckIndexes(names, *c.index_names, c.data_file_name, *runs, p);
  return report;
}

std::string_view KindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kStatus: return "STATUS";
    case ProblemKind::kCount: return "ENTRY COUNT";
    case ProblemKind::kChain: return "ENTRY CHAIN";
    case ProblemKind::kIndex: return "INDEXES";
    case ProblemKind::kIndexNames: return "INDEX NAMES";
    case ProblemKind::kPictures: return "PICTURES";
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
    case ProblemKind::kPictures: return "REMOVE: UTILITY photo-remove N FILE, OR BY HAND";
  }
  return {};
}

bool RepairMends(ProblemKind kind) { return kind != ProblemKind::kIndexNames && kind != ProblemKind::kPictures; }

std::size_t CheckReport::Count(ProblemKind kind) const {
  std::size_t n = 0;
  for (const auto& [name, group] : groups) n += group.kind == kind ? group.count : 0;
  return n;
}

std::vector<std::string> CheckReport::Texts() const {
  std::vector<std::string> texts;
  for (const Problem& p : problems) texts.push_back(p.text);
  return texts;
}

std::vector<std::string> ShortListing(const CheckReport& report) {
  std::vector<std::string> lines;
  // The counts of what was left out follow the problems of the records, and
  // those of the indexes at the end.
  const auto count_the_rest = [&](bool of_indexes) {
    for (const auto& [name, group] : report.groups) {
      if (OfIndexes(group.kind) == of_indexes && group.count > kProblemsPerKind) {
        lines.push_back("... AND" + Num(static_cast<double>(group.count - kProblemsPerKind)) + "MORE: " + name);
      }
    }
  };
  std::map<std::string, std::size_t> listed;
  bool in_indexes = false;
  for (const Problem& p : report.problems) {
    if (!in_indexes && OfIndexes(p.kind)) {
      count_the_rest(false);
      in_indexes = true;
    }
    if (++listed[p.group] <= kProblemsPerKind) lines.push_back(p.text);
  }
  if (!in_indexes) count_the_rest(false);
  count_the_rest(true);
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
