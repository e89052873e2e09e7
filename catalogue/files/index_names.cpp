/*
 * Derives from a catalogue's data file name the names of its index, lock and journaled files, and
 * builds and tests the keys and key expressions of its indexes. IndexStem is the common root:
 * index and lock names add their endings to its result, so two catalogues with equal stems meet in
 * both. No state is kept between calls.
 */
#include "catalogue/files/index_names.h"

#include <algorithm>

#include "catalogue/files/file_names.h"

namespace catalogue {
namespace {

constexpr std::size_t kScannedLength = 14;
constexpr std::size_t kStemLength = 6;  // eight characters less the suffix

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The lengths are compared first because std::equal reads as many characters of b as a has. Only
  // a to z are folded; other bytes must match exactly.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}


// The drive and the name before the dot, cut or filled with "X" to six
// characters; *digit tells whether a digit 1 to 9 came before the dot.
std::string IndexStem(std::string_view data_file_name, bool* digit) {
  const std::string_view scanned = data_file_name.substr(0, std::min(data_file_name.size(), kScannedLength));
  std::size_t end = scanned.size();
  std::size_t name_start = 0;  // just after the drive's ":"
  *digit = false;
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    const char c = scanned[i];
    if (c == '.') {
      // Stopping at the first dot keeps the extension out of the digit test, so "GUNS.DA2" sets no
      // digit. A 0 never sets it.
      end = i;
      break;
    }
    if (c >= '1' && c <= '9') *digit = true;
    if (c == ':') name_start = i + 1;
  }
  std::string stem(scanned.substr(0, name_start));
  // For "B:GUNS.DAT", name_start is 2 and end is 6, so four characters are taken and filled to
  // "GUNSXX"; the drive goes back in front.
  std::string name(scanned.substr(name_start, std::min(end - name_start, kStemLength)));
  name.resize(kStemLength, 'X');
  return stem + name;
}

}  // namespace

std::optional<IndexNames> DeriveIndexNames(std::string_view data_file_name) {
  bool digit = false;
  const std::string stem = IndexStem(data_file_name, &digit);
  if (digit) return std::nullopt;
  IndexNames names;
  for (std::size_t i = 0; i < kIndexKinds.size(); ++i) {
    names[i] = stem + std::string(kIndexKinds[i].suffix);
  }
  return names;
}

std::string LockFileName(std::string_view data_file_name) {
  bool digit = false;
  return IndexStem(data_file_name, &digit) + std::string(kLockExtension);
}

bool SharesLock(std::string_view data_file_name, std::string_view other) {
  // "GUNS.DAT" and "gunsxx.dat" share a lock, since both stems come to GUNSXX apart from case.
  return EqualIgnoringCase(LockFileName(data_file_name), LockFileName(other));
}

std::string IndexKey(std::string_view field_text) {
  std::string key(field_text.substr(0, std::min<std::size_t>(field_text.size(), kIndexKeyLength)));
  // The key always has ten characters: "TYPE" gains six spaces, "SEMIAUTOMATIC" is cut to
  // "SEMIAUTOMA".
  key.resize(kIndexKeyLength, ' ');
  return key;
}

bool IsBlankKey(std::string_view key) {
  return std::all_of(key.begin(), key.end(), [](char c) { return c == ' '; });
}

KeyFields KeyFieldsOf(const EntryRecord& record) {
  KeyFields keys;
  for (std::size_t i = 0; i < kIndexKinds.size(); ++i) keys[i] = GeneralText(record, kIndexKinds[i].field);
  return keys;
}

std::string KeyExpression(std::string_view data_file_name, IndexKind kind) {
  std::string e(data_file_name);
  e += ':';
  e += kIndexKinds[static_cast<std::size_t>(kind)].expression;
  return e;
}

bool NamesAnotherDataFile(std::string_view expression, std::string_view data_file_name) {
  // The last colon is the one that splits, since a drive brings its own: "B:ARMS.DAT:TYPE" gives
  // "B:ARMS.DAT" and "TYPE".
  const std::size_t colon = expression.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view field = expression.substr(colon + 1);
  const bool ours = std::any_of(kIndexKinds.begin(), kIndexKinds.end(),
                                [&](const IndexKindInfo& k) { return EqualIgnoringCase(field, k.expression); });
  if (!ours) return false;
  return !EqualIgnoringCase(expression.substr(0, colon), data_file_name);
}

std::string JournaledFileName(std::string_view data_file_name, int file) {
  const FileNames f = DeriveFileNames(data_file_name);
  switch (file) {
    case 0: return f.data;
    case 1: return f.detail;
    case 2: return f.acquisition;
    case 3: return f.control;
    case 7: return std::string(kSettingsFileName);
    default: break;
  }
  const std::optional<IndexNames> index = DeriveIndexNames(data_file_name);
  // Files 4 to 6 are the indexes, so 5 picks element 1, the type index. The extension is added
  // here because the derived names carry none.
  return index ? (*index)[static_cast<std::size_t>(file - 4)] + ".NDX" : std::string();
}

bool IsPlausibleDataFileName(std::string_view name) {
  // Five characters is the least that leaves one before ".DAT". The extension must be in upper
  // case.
  if (name.size() < 5 || name.substr(name.size() - 4) != ".DAT") return false;
  const std::string_view stem = name.substr(0, name.size() - 4);
  if (stem.empty() || !CatalogueNameLengthFits(stem) || static_cast<unsigned char>(stem[0]) < '0') return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code > 32 && code < 128 && c != '.' && c != '/';
  });
}

}  // namespace catalogue
