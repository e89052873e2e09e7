#pragma once
// A backup folder read against its manifest (backup_manifest.h).

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "utility/backup_manifest.h"

namespace utility {

struct FolderManifest {
  bool present = false;             // the folder has a MANIFEST.SHA
  std::optional<Manifest> manifest; // it, when it reads as a whole one
};

// The manifest of the backup folder at the host path.
FolderManifest ManifestOfFolder(const platform::DosNames& names, const std::string& folder_host);

// The SHA-256 of the file at host, read a block at a time.
std::string DigestOfFile(const platform::DosNames& names, const std::string& host);

// Why the files a restore would take from the folder (`taken`, by their
// names in it) do not match its manifest: the first that differs in
// length or, with `digests`, in its SHA-256 ("GUNS.DA2 CHANGED"), the
// first the manifest does not list ("GUNS.PIC/7.JPG NOT IN THE MANIFEST"),
// the first it lists that the folder lacks ("GUNS.DA2 MISSING"); empty
// when they match.
std::string DifferenceFromManifest(const platform::DosNames& names, const std::string& folder_host,
                                   const Manifest& manifest, const std::vector<std::string>& taken, bool digests);

}  // namespace utility
