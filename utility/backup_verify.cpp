/*
 * Holds the files of a backup folder against the lengths and SHA-256 sums in its manifest.
 * ManifestOfFolder tells a folder without a manifest from one whose manifest does not read, and a
 * manifest that does read goes on to DifferenceFromManifest. That stops at the first difference.
 */
#include "utility/backup_verify.h"

#include "catalogue/files/host_files.h"
#include "platform/sha256.h"

namespace utility {

FolderManifest ManifestOfFolder(const platform::DosNames& names, const std::string& folder_host) {
  const std::string host = folder_host + "/" + kManifestName;
  FolderManifest found;
  found.present = catalogue::FileExists(names, host);
  // Asks for one byte past the limit, so that a file over it does not look like one of exactly
  // that length.
  if (found.present) found.manifest = ReadManifest(catalogue::ReadFileStart(names, host, kManifestMostBytes + 1));
  return found;
}

std::string DigestOfFile(const platform::DosNames& names, const std::string& host) {
  platform::Sha256 digest;
  catalogue::ReadInBlocks(names, host, [&](std::span<const std::uint8_t> block) { digest.Add(block); });
  return digest.Hex();
}

std::string DifferenceFromManifest(const platform::DosNames& names, const std::string& folder_host,
                                   const Manifest& manifest, const std::vector<std::string>& taken, bool digests) {
  for (const std::string& name : taken) {
    const auto listed = manifest.files.find(name);
    if (listed == manifest.files.end()) return name + " NOT IN THE MANIFEST";
    const std::string host = folder_host + "/" + name;
    // The length is compared first, so a file is read and hashed only when its length matches and
    // digests are wanted.
    if (catalogue::FileSizeOf(names, host) != listed->second.length ||
        (digests && DigestOfFile(names, host) != listed->second.sha256)) {
      return name + " CHANGED";
    }
  }
  // Listed files that are not in `taken` are checked only for being there, not for length or
  // digest.
  for (const auto& [name, sum] : manifest.files) {
    if (!catalogue::FileExists(names, folder_host + "/" + name)) return name + " MISSING";
  }
  return {};
}

}  // namespace utility
