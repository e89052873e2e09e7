#pragma once
// A seeded catalogue for the search tests: the whole program headless (the
// start-up pass, the main menu and the screens through the trampoline) on a
// catalogue of a few dozen entries at a chosen level, with a capturing
// printer and, on request, the three indexes filled as UTILITY fills them.
//
// Entry i (1 to count) is made by SeedEntry(i); ExpectedMatches filters the
// same entries with the search's own rule (a stored entry, each criterion a
// substring of its field), so tests compare the program with a model.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/startup/test_program.h"
#include "index_engine/index_engine.h"
#include "platform/printer.h"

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

struct SearchProgram : TestProgram {
  explicit SearchProgram(int level, int entries = 36) : count(entries) {
    auto p = std::make_unique<platform::CapturingPrinter>();
    printer = p.get();
    cat.reports.printer = std::move(p);
    CatalogueFiles& files = cat.files;
    files.names = DeriveFileNames("GUNS.DAT");
    files.OpenFilesForLevel(LevelLicensed);
    for (int i = 1; i <= count; ++i) Store(SeedEntry(i));
    WriteLevelCode(files, static_cast<std::int16_t>(level));
    WriteEntryCount(files, count);
    files.CloseAll();
  }

  // Writes all three records of the entry, whatever the level.
  void Store(const CatalogueEntry& e) {
    CatalogueFiles& files = cat.files;
    EntryRecord r;
    PutGeneralFields(e, &r);
    r.status = e.status;
    WriteEntryRecord(files, e.number, r);
    DetailRecord d;
    PutDetailFields(e, &d);
    WriteDetailRecord(files, e.number, d);
    AcquisitionRecord a;
    PutAcquisitionFields(e, &a);
    WriteAcquisitionRecord(files, e.number, a);
  }

  // Makes the three index files and fills them with the key of every entry
  // whose field is not blank, in entry order (plus `extra` entries), and
  // turns the index switch on.
  void MakeIndexes(const std::vector<std::pair<std::string, double>>& extra_type_keys = {}) {
    index_engine::IndexEngine maker(names);
    const IndexNames files = *DeriveIndexNames("GUNS.DAT");
    for (int k = 0; k < kIndexCount; ++k) {
      index_engine::IndexDescription d;
      d.key_expression = KeyExpression("GUNS.DAT", kIndexKinds[static_cast<std::size_t>(k)].kind);
      index_engine::IndexHandle h = 0;
      ASSERT_EQ(maker.OpenIndex(&h, files[static_cast<std::size_t>(k)], index_engine::kCreateReplace, &d),
                index_engine::IndexStatus::kDone);
      for (int i = 1; i <= count; ++i) {
        const std::string key = IndexKey(SeedEntry(i)[kIndexKinds[static_cast<std::size_t>(k)].field]);
        if (!IsBlankKey(key)) {
          ASSERT_EQ(maker.InsertKey(h, key, i), index_engine::IndexStatus::kDone);
        }
      }
      if (kIndexKinds[static_cast<std::size_t>(k)].kind == IndexKind::Type) {
        for (const auto& [key, rec] : extra_type_keys) {
          ASSERT_EQ(maker.InsertKey(h, key, rec), index_engine::IndexStatus::kDone);
        }
      }
      ASSERT_EQ(maker.CloseIndex(&h), index_engine::IndexStatus::kDone);
    }
    std::string bytes(44, '\0');
    bytes[0] = 7;
    std::string name = "GUNS.DAT";
    name.resize(14, ' ');
    bytes.replace(4, 14, name);
    bytes[22] = 1;
    std::ofstream(dir / "GUNCAT.KSV", std::ios::binary) << bytes;
  }

  // The numbers of the stored entries whose fields pass every criterion.
  std::vector<int> ExpectedMatches(
      const std::vector<std::pair<EntryField, std::string>>& criteria) const {
    std::vector<int> out;
    for (int i = 1; i <= count; ++i) {
      const CatalogueEntry e = SeedEntry(i);
      bool pass = e.status == StatusEntry;
      for (const auto& [field, text] : criteria) pass = pass && e[field].find(text) != std::string::npos;
      if (pass) out.push_back(i);
    }
    return out;
  }

  // A row of the visible page as CP437 bytes, one per column.
  std::string Bytes(int row) const { return console::VisibleRowBytes(cat.screen, row); }

  std::string File(const std::string& host_name) const {
    std::ifstream in(dir / host_name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  int count;
  platform::CapturingPrinter* printer;
};

}  // namespace catalogue
