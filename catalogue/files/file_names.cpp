#include "catalogue/files/file_names.h"

namespace catalogue {
namespace {

constexpr std::size_t kScannedLength = 14;
constexpr std::size_t kLongestName = 8;
constexpr std::size_t kLongestNameWithDrive = 10;

bool HasDrivePrefix(std::string_view entry) { return entry.size() >= 2 && entry[1] == ':'; }

// The name with the three characters after the dot at `dot` replaced.
std::string WithExtension(std::string_view name, std::size_t dot, std::string_view ext) {
  std::string out(name.substr(0, dot + 1));
  out += ext;
  if (name.size() > dot + 4) out += name.substr(dot + 4);
  return out;
}

}  // namespace

FileNames DeriveFileNames(std::string_view data_file_name) {
  std::string_view name = data_file_name;
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < name.size() && i < kScannedLength; ++i) {
    auto code = static_cast<unsigned char>(name[i]);
    if (code > 128) break;
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  // A name the scan rejects gives the default catalogue for every file, not
  // just the data file, so that the companions cannot be files of another
  // record length under a rejected name.
  if (dot == std::string_view::npos) {
    name = kDefaultDataFileName;
    dot = name.find('.');
  }
  return FileNames{
      .data = std::string(name),
      .detail = WithExtension(name, dot, "DA2"),
      .acquisition = WithExtension(name, dot, "DA3"),
      .control = WithExtension(name, dot, "MDR"),
      .catalogue = std::string(name.substr(0, dot)),
  };
}

bool CatalogueNameLengthFits(std::string_view entry) {
  return entry.size() <= (HasDrivePrefix(entry) ? kLongestNameWithDrive : kLongestName);
}

bool CatalogueNameCharactersPass(std::string_view entry) {
  // The settings reader takes a stored name that begins below "0" for no
  // name at all.
  if (!entry.empty() && static_cast<unsigned char>(entry[0]) < '0') return false;
  for (char c : entry) {
    auto code = static_cast<unsigned char>(c);
    if (c == '.' || (c >= '1' && c <= '9') || code >= 128) return false;
  }
  return true;
}

bool IsValidCatalogueName(std::string_view entry) {
  return CatalogueNameLengthFits(entry) && CatalogueNameCharactersPass(entry);
}

bool DosRefusesFileName(std::string_view name) {
  constexpr std::string_view kRefused = "*?\"<>|+=;,[] ";
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (kRefused.find(name[i]) != std::string_view::npos) return true;
    if (name[i] == ':' && i != 1) return true;
  }
  return false;
}

}  // namespace catalogue
