#pragma once
// A seeded catalogue for the search tests: the whole program headless (the
// start-up pass, the main menu and the screens through the trampoline) on a
// catalogue of a few dozen entries at a chosen level, with a capturing
// printer and, on request, the three indexes filled as UTILITY fills them.
//
// Entry i (1 to entry_count) is made by SeedEntry(i); ExpectedMatches
// filters the same entries with the search's own rule (a stored entry, each
// criterion a substring of its field), so tests compare the program with a
// model.

#include <string>
#include <utility>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/startup/test_program.h"

namespace catalogue {

inline std::string Padded(std::string text, EntryField f) {
  text.resize(static_cast<std::size_t>(FieldWidth(f)), ' ');
  return text;
}

// Entry i: five types, four makers and three classes in turn, prices of
// 10 i and values of 25 i; every seventh entry is deleted, entry 11 was
// never filled in (status 0).
inline CatalogueEntry SeedEntry(int i) {
  static const char* const kTypes[] = {"BOLT ACTION", "LEVER ACTION", "SEMI-AUTO", "PUMP",
                                       "bolt action"};
  static const char* const kMakers[] = {"COLT", "WINCHESTER", "REMINGTON", "SMITH & WESSON"};
  static const char* const kClasses[] = {"RIFLE", "SHOTGUN", "PISTOL"};
  CatalogueEntry e;
  e.number = static_cast<float>(i);
  e.status = i % 7 == 0 ? StatusDeleted : i == 11 ? StatusEmpty : StatusEntry;
  const std::string n = std::to_string(i);
  const char* texts[kEntryFieldCount] = {
      kClasses[i % 3], kTypes[i % 5], kMakers[i % 4], "M-", "NOTE ", "SN",
      "CAL", "BL", "CHOKE", "STOCK", "SIGHT", "SMFG", "C1 ", "C2 ", "C3 ",
      "FROM ", "ADDR ", "DATE", "", "", "MISC "};
  for (int f = 0; f < kEntryFieldCount; ++f) {
    std::string t = texts[f];
    const EntryField field = static_cast<EntryField>(f);
    if (field == EntryField::ModelNo || field == EntryField::SerialNo ||
        field == EntryField::Misc || field == EntryField::Comment1) {
      t += n;
    }
    if (field == EntryField::PurchPrice) t = std::to_string(10 * i);
    if (field == EntryField::CurrentValue) t = std::to_string(25 * i);
    e[field] = Padded(t, field);
  }
  return e;
}

// The entry numbers of a full-form report, in the order written.
inline std::vector<int> ReportedNumbers(const std::string& report) {
  std::vector<int> out;
  for (std::size_t at = report.find("  ENTRY #: "); at != std::string::npos;
       at = report.find("  ENTRY #: ", at + 1)) {
    out.push_back(std::stoi(report.substr(at + 11)));
  }
  return out;
}

struct SearchProgram : TestProgram {
  explicit SearchProgram(int level, int entries = 36)
      : TestProgram(FixtureOptions().Level(level).Printer().Entries(entries, SeedEntry)) {}

  // Makes the three index files and fills them with the key of every entry
  // whose field is not blank, in entry order (plus `extra` entries), and
  // turns the index switch on.
  void MakeIndexes(const std::vector<std::pair<std::string, double>>& extra_type_keys = {}) {
    FillIndexes(extra_type_keys);
  }

  // The numbers of the stored entries whose fields pass every criterion.
  std::vector<int> ExpectedMatches(
      const std::vector<std::pair<EntryField, std::string>>& criteria) const {
    std::vector<int> out;
    for (int i = 1; i <= entry_count; ++i) {
      const CatalogueEntry e = SeedEntry(i);
      bool pass = e.status == StatusEntry;
      for (const auto& [field, text] : criteria) pass = pass && e[field].find(text) != std::string::npos;
      if (pass) out.push_back(i);
    }
    return out;
  }
};

}  // namespace catalogue
