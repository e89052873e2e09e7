#include "catalogue/files/control_file.h"

#include <cmath>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

using ControlBytes = std::array<std::uint8_t, kControlRecordLength>;

constexpr std::uint32_t kLevelRecord = 1;  // LevelCode and EntryCount
constexpr std::uint32_t kNoteLabelRecord = 2;
constexpr std::uint32_t kMiscLabelRecord = 3;
constexpr std::uint32_t kUnusedIntegerRecord = 4;
constexpr std::uint32_t kChainTailRecord = 5;
constexpr std::uint32_t kFirstLabelRecord = 7;  // labels 2 to 10 in records 7 to 15

// Layout A offsets.
constexpr std::size_t kIntegerAt = 0;
constexpr std::size_t kNumberAt = 2;
constexpr std::size_t kNumberWidth = 8;
constexpr std::size_t kTextAt = 10;
constexpr std::size_t kTextWidth = 4;

// A label whose first stored byte is a control code was never set.
constexpr unsigned char kLowestLabelStart = 32;
// A chain tail below this is taken as 1 (0 in a new catalogue). Entry
// numbers are singles, so the test is in single precision: the stored
// single nearest to 0.7 is 0.7 and is kept.
constexpr float kLowestChainTail = 0.7f;

std::span<std::uint8_t> At(ControlBytes& rec, std::size_t offset, std::size_t width) {
  return std::span<std::uint8_t>(rec).subspan(offset, width);
}

ControlBytes ReadRecord(CatalogueFiles& files, std::uint32_t n) {
  ControlBytes rec{};
  files.third().Read(n, rec);
  return rec;
}

// The stored text, or the default when it begins below 32.
std::string LabelOrDefault(std::span<const std::uint8_t> stored, std::string_view fallback) {
  if (stored[0] < kLowestLabelStart) return std::string(fallback);
  return GetText(stored);
}

bool IsWholeEntryCount(double count) {
  return count >= 0 && count <= double{kLargestEntryNo} && std::floor(count) == count;
}

}  // namespace

bool UsesDetailFile(int level_code) { return level_code > 2; }
bool UsesAcquisitionFile(int level_code) { return level_code > 4; }

std::string_view LevelName(int level_code) {
  if (level_code < 2) return "COLLECTOR";
  if (level_code < 4) return "ADVANCED";
  if (level_code < 6) return "LICENSED";
  return "NOT SET";
}

FieldLabels DefaultFieldLabels() {
  return {"NOTE",       "CALIBER/GAUGE", "BARREL LENGTH", "CHOKE",   "STOCK/GRIP", "SIGHT TYPE",
          "SIGHT MFGR", "COMMENT",       "COMMENT",       "COMMENT", "  MISC. "};
}

FieldLabels LoadFieldLabels(CatalogueFiles& files) {
  const FieldLabels defaults = DefaultFieldLabels();
  FieldLabels labels;
  ControlBytes note = ReadRecord(files, kNoteLabelRecord);
  labels[0] = LabelOrDefault(At(note, kTextAt, kTextWidth), defaults[0]);
  for (std::size_t k = 0; k < kLabelWidths.size(); ++k) {
    ControlBytes rec = ReadRecord(files, kFirstLabelRecord + static_cast<std::uint32_t>(k));
    labels[k + 1] = LabelOrDefault(At(rec, 0, static_cast<std::size_t>(kLabelWidths[k])),
                                   defaults[k + 1]);
  }
  ControlBytes misc = ReadRecord(files, kMiscLabelRecord);
  labels[10] = LabelOrDefault(At(misc, kNumberAt, kNumberWidth), defaults[10]);
  return labels;
}

ControlData ReadControl(CatalogueFiles& files) {
  files.OpenControl();
  ControlData c;
  ControlBytes rec1 = ReadRecord(files, kLevelRecord);
  c.level_code = GetInteger(At(rec1, kIntegerAt, 2));
  double count = GetDouble(At(rec1, kNumberAt, kNumberWidth));
  // A count that no catalogue can have would make the next entry number
  // unusable; from 0 the search for a free number walks over the records in
  // use and finds the count again. Entry numbers are whole, so a fraction is
  // dropped: the next number is then never past a free record, and the
  // count written on leaving is whole again.
  c.entry_count = (count >= 0 && count < double{kLargestEntryNo}) ? std::floor(count) : 0;

  ReadRecord(files, kUnusedIntegerRecord);
  ControlBytes rec5 = ReadRecord(files, kChainTailRecord);
  // Exact from 2^-126 up; smaller values are taken as 1 in any case.
  auto tail = static_cast<float>(GetSingle(At(rec5, kNumberAt, 4)));
  // A tail past the last entry number could never be extended; like an
  // unset one it restarts the chain at entry 1.
  c.chain_tail = (tail < kLowestChainTail || tail > kLargestEntryNo) ? 1.0f : tail;
  c.labels = LoadFieldLabels(files);
  return c;
}

void WriteLevelCode(CatalogueFiles& files, std::int16_t level_code) {
  files.UseControl();
  ControlBytes rec = ReadRecord(files, kLevelRecord);
  PutInteger(At(rec, kIntegerAt, 2), level_code);
  files.third().Write(kLevelRecord, rec);
}

void WriteEntryCount(CatalogueFiles& files, double entry_count) {
  if (!IsWholeEntryCount(entry_count)) throw platform::DosError(kErrBadRecordNumber);
  files.UseControl();
  std::array<std::uint8_t, kNumberWidth> field;
  PutDouble(field, entry_count);
  files.third().WritePart(kLevelRecord, kNumberAt, field);
}

void WriteChainTail(CatalogueFiles& files, float chain_tail) {
  RecordNumberOf(chain_tail);  // refuses a value that is no entry number
  files.UseControl();
  std::array<std::uint8_t, kNumberWidth> field;
  PutSingle(field, chain_tail);
  files.third().WritePart(kChainTailRecord, kNumberAt, field);
}

}  // namespace catalogue
