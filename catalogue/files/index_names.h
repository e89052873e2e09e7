#pragma once
// What the catalogue program and UTILITY agree on about a catalogue's three
// index files: their names, their order, the key each entry gets in them,
// and the key expression written into each file. Pure functions only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/files/entry_records.h"

namespace catalogue {

// The three indexes, always handled in this order.
enum class IndexKind { Classification, Type, Manufacturer };
inline constexpr int kIndexCount = 3;
inline constexpr int kIndexKeyLength = 10;

struct IndexKindInfo {
  IndexKind kind;
  std::string_view suffix;      // the last two characters of the file name
  EntryField field;             // the EntryRecord field that gives the key
  std::string_view expression;  // the FIELD part of the key expression
};

inline constexpr std::array<IndexKindInfo, kIndexCount> kIndexKinds = {{
    {IndexKind::Classification, "01", EntryField::Classification, "CLASSIFICATION"},
    {IndexKind::Type, "02", EntryField::Type, "TYPE"},
    {IndexKind::Manufacturer, "03", EntryField::Manufacturer, "MANUFACTURER"},
}};

// The index file names of one catalogue, in the order of kIndexKinds,
// without an extension: the engine adds ".NDX".
using IndexNames = std::array<std::string, kIndexCount>;

// Derives the index names from the data file name: the drive (everything up
// to the last ":" before the dot) is kept, the name before the dot is cut
// or filled with "X" to six characters, and "01", "02", "03" follow:
// "GUNS.DAT" gives GUNSXX01..03, "COLLECTN.DAT" COLLEC01, "B:GUNS.DAT"
// B:GUNSXX01, "GUNS0.DAT" GUNS0X01. Only the first 14 characters are
// looked at; without a dot among them they all count as the name. A name
// longer than eight characters is cut like one of eight, so every index
// name is a valid short name. Gives nullopt when a digit 1 to 9 comes
// before the dot: such names would make the index suffixes ambiguous, and
// the user is asked for another catalogue name.
std::optional<IndexNames> DeriveIndexNames(std::string_view data_file_name);

// The name of the catalogue's lock file (see catalogue_lock.h): the stem of
// its index names with ".LCK", "GUNS.DAT" giving GUNSXX.LCK and
// "B:ARMS.DAT" B:ARMSXX.LCK. Catalogues whose index names are the same share
// their lock, since they would share their index files. A digit in the name
// does not matter here: such a catalogue has no indexes, but its other files
// are locked all the same.
inline constexpr std::string_view kLockExtension = ".LCK";
std::string LockFileName(std::string_view data_file_name);
// True when the two data files' catalogues share one lock (whatever the
// letter case of their names).
bool SharesLock(std::string_view data_file_name, std::string_view other);

// The key of a field in an index: its first 10 characters as stored,
// padded with spaces when the text is shorter. Case is kept.
std::string IndexKey(std::string_view field_text);

// A key of spaces only is never put into an index.
bool IsBlankKey(std::string_view key);

// The three key fields of an entry (Classification, Type, Manufacturer, in
// the order of kIndexKinds) as stored in its EntryRecord.
using KeyFields = std::array<std::string, kIndexCount>;
KeyFields KeyFieldsOf(const EntryRecord& record);

// The key expression written into an index file: "<data file name>:<FIELD>",
// e.g. "GUNS.DAT:TYPE" or "B:ARMS.DAT:MANUFACTURER".
std::string KeyExpression(std::string_view data_file_name, IndexKind kind);

// True when `expression` has the form of KeyExpression (split at its last
// ":", the part after it one of the three FIELD names) and names a data file
// other than `data_file_name`, compared without regard to case. Two
// catalogues whose names share their first six characters derive the same
// index names, and this tells one's indexes from the other's. An expression
// of any other form (written by another program) names no data file and
// gives false.
bool NamesAnotherDataFile(std::string_view expression, std::string_view data_file_name);

// The files of one catalogue as its journals number them: the DataFile,
// DetailFile, AcquisitionFile and ControlFile, the three index files and
// the installation's settings file. The DOS name of one, for the catalogue
// of `data_file_name`; "" for an index of a catalogue that has none.
inline constexpr int kJournaledFileCount = 8;
std::string JournaledFileName(std::string_view data_file_name, int file);

// A data file name a journal may name as its catalogue's: an optional
// drive, a name of at most eight characters that begins with a letter or
// digit and holds no dot, no "/" and no control character, then ".DAT".
bool IsPlausibleDataFileName(std::string_view name);

}  // namespace catalogue
