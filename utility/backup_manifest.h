#pragma once
// The manifest of a backup folder, MANIFEST.SHA: whose backup it is and the
// length and SHA-256 of every file in it, so that a backup read back later
// shows which of its files changed on the medium. It is text, one line a
// field, the files in the order of their names, written and forced to the
// disk after every copy:
//
//   ARMOTHEK BACKUP 1
//   CATALOG GUNS.DAT
//   FILE 196 <64 hexadecimal digits> GUNS.DAT
//   FILE 5120 <64 hexadecimal digits> GUNS.PIC/12.JPG
//   END 2
//
// The catalogue is named by its data file; a file by its name in the
// folder (a picture with its picture folder). END counts the files, so that
// a manifest cut short never reads as a whole one.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace utility {

inline constexpr char kManifestName[] = "MANIFEST.SHA";
// A manifest longer than this is not read (about 150,000 files).
inline constexpr std::size_t kManifestMostBytes = std::size_t{16} << 20;

struct FileSum {
  std::uint64_t length = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits

  bool operator==(const FileSum&) const = default;
};

struct Manifest {
  std::string catalogue;                 // the data file, "GUNS.DAT"
  std::map<std::string, FileSum> files;  // by their names in the folder

  bool operator==(const Manifest&) const = default;
};

std::string ManifestText(const Manifest& manifest);

// The manifest these bytes hold; nothing when they are not one whole
// manifest as ManifestText writes it (any bytes at all may be given).
std::optional<Manifest> ReadManifest(std::span<const std::uint8_t> bytes);

}  // namespace utility
