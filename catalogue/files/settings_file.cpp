#include "catalogue/files/settings_file.h"

#include <array>

#include "catalogue/files/encodings.h"

namespace catalogue {
namespace {

using SettingsBytes = std::array<std::uint8_t, kSettingsRecordLength>;

// Field offsets within a settings record.
constexpr std::size_t kForeColorAt = 0;
constexpr std::size_t kBackColorAt = 2;
constexpr std::size_t kIndexSwitchAt = 0;
constexpr std::size_t kNameAt = 4;
constexpr std::size_t kNameWidth = 14;
constexpr std::size_t kMarkerAt = 18;

// A stored name beginning with a code below '0' (a space, a zero byte, a
// dot) is no name.
constexpr unsigned char kLowestNameStart = 48;

std::span<std::uint8_t> At(SettingsBytes& rec, std::size_t offset, std::size_t width = 2) {
  return std::span<std::uint8_t>(rec).subspan(offset, width);
}

SettingsBytes ReadRecord(CatalogueFiles& files, std::uint32_t n) {
  SettingsBytes rec{};
  files.third().Read(n, rec);
  return rec;
}

// The data file name record 1 holds, the default for one that does not
// begin with a name character.
std::string StoredDataFileName(SettingsBytes& rec1) {
  std::string name = GetText(At(rec1, kNameAt, kNameWidth));
  if (static_cast<unsigned char>(name[0]) < kLowestNameStart) return std::string(kDefaultDataFileName);
  return TrimTrailingSpaces(name);
}

}  // namespace

ColorPair CorrectColors(ColorPair stored) {
  ColorPair c = stored;
  if (c.fore == c.back || c.fore < 1 || c.fore > 30) c.fore = 7;
  if (c.back < 0 || c.back > 30) c.back = 0;
  // A pair the two rules leave showing one colour twice would make every
  // text invisible: a foreground of 16 to 31 is the blinking 0 to 15, a
  // background of 16 to 30 shows as 0 to 14. Such a foreground becomes 7,
  // as an equal one does, and when that leaves 7 on 7 (or on 23) the
  // background becomes 0.
  const auto shown = [](int color) { return color & 15; };
  if (shown(c.fore) == shown(c.back)) c.fore = 7;
  if (shown(c.fore) == shown(c.back)) c.back = 0;
  return c;
}

Settings ReadSettings(CatalogueFiles& files) {
  files.OpenSettings();
  Settings s;
  SettingsBytes rec2 = ReadRecord(files, 2);
  s.index_switch = GetInteger(At(rec2, kIndexSwitchAt));
  s.index_use = s.index_switch == 1;
  PutInteger(At(rec2, kMarkerAt), 0);
  files.third().Write(2, rec2);

  SettingsBytes rec1 = ReadRecord(files, 1);
  s.data_file_name = StoredDataFileName(rec1);
  s.stored_colors = {GetInteger(At(rec1, kForeColorAt)), GetInteger(At(rec1, kBackColorAt))};
  s.colors = CorrectColors(s.stored_colors);
  return s;
}

void WriteColors(CatalogueFiles& files, ColorPair colors) {
  files.UseSettings();
  SettingsBytes rec = ReadRecord(files, 1);
  PutInteger(At(rec, kForeColorAt), static_cast<std::int16_t>(colors.fore));
  PutInteger(At(rec, kBackColorAt), static_cast<std::int16_t>(colors.back));
  files.third().Write(1, rec);
}

void WriteDataFileName(CatalogueFiles& files, std::string_view name) {
  files.UseSettings();
  SettingsBytes rec = ReadRecord(files, 1);
  PutText(At(rec, kNameAt, kNameWidth), name);
  files.third().Write(1, rec);
}

void KeepDataFileName(CatalogueFiles& files, std::string_view name) {
  files.UseSettings();
  SettingsBytes rec = ReadRecord(files, 1);
  if (StoredDataFileName(rec) == name) return;
  PutText(At(rec, kNameAt, kNameWidth), name);
  files.third().Write(1, rec);
}

void WriteHandOverMarker(CatalogueFiles& files, std::int16_t marker) {
  files.UseSettings();
  SettingsBytes rec = ReadRecord(files, 2);
  PutInteger(At(rec, kMarkerAt), marker);
  files.third().Write(2, rec);
}

}  // namespace catalogue
