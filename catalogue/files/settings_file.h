#pragma once
// The installation's settings file "GUNCAT.KSV": 22-byte records, all with
// the same layout; records 1 and 2 are used.
//
//   OFFSET SIZE ENCODING  RECORD 1                   RECORD 2
//   0      2    integer   ForeColor (text colour)    IndexSwitch: 1 = indexes on
//   2      2    integer   BackColor                  not used
//   4      14   text(14)  data file name, "GUNS.DAT" not used
//   18     2    integer   not used                   HandOverMarker
//   20     2    -         not used                   not used
//
// A writer reads its record, changes only its own fields and writes the
// record back, so bytes this program does not use keep what UTILITY or an
// earlier version stored there. A missing file reads as zero bytes, which
// give the defaults: 7 on 0, "GUNS.DAT", indexes off.

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"

namespace catalogue {

// The marker written to record 2 just before UTILITY is started; UTILITY
// takes any non-zero value as "started from the catalogue program".
inline constexpr std::int16_t kHandOverMarker = 1;

struct ColorPair {
  int fore = 7;
  int back = 0;
};

// A foreground equal to the background, below 1 or above 30 becomes 7; a
// background below 0 or above 30 becomes 0. So that text never becomes
// invisible, a foreground that still shows the background's colour (16 on
// 0, 23 on 7: colours 16 and up show as the colour 16 below) becomes 7 too,
// and a pair that is then 7 on 7 (or 7 on 23) gets background 0.
ColorPair CorrectColors(ColorPair stored);

struct Settings {
  std::int16_t index_switch = 0;  // as stored
  bool index_use = false;         // IndexSwitch == 1
  ColorPair stored_colors;        // as stored, for the colour toggle
  ColorPair colors;               // corrected, the pair in force
  std::string data_file_name;     // without padding; "GUNS.DAT" by default
};

// The start-up reading: OpenSettings; record 2 gives IndexSwitch and gets
// HandOverMarker 0 written back; record 1 gives the colours (corrected) and
// the data file name, "GUNS.DAT" when the stored one begins with a code below
// 48. Leaves the settings file open on channel 3. Throws DosError when the
// file cannot be opened, read or written.
Settings ReadSettings(CatalogueFiles& files);

// Writers: each opens the settings file on channel 3 (when it is not there
// already), rewrites its fields of one record and leaves the file open.
void WriteColors(CatalogueFiles& files, ColorPair colors);
// The name is stored as given ("A:ARMS.DAT"), cut or padded to 14 bytes.
void WriteDataFileName(CatalogueFiles& files, std::string_view name);
// Writes the data file name as WriteDataFileName does, but only when the
// file names another one, so that its bytes stay as they are otherwise.
void KeepDataFileName(CatalogueFiles& files, std::string_view name);
void WriteHandOverMarker(CatalogueFiles& files, std::int16_t marker);

}  // namespace catalogue
