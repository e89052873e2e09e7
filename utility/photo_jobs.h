#pragma once
// UTILITY's jobs on the pictures of the session's catalogue (loaded): list
// them, add one (a copy of the user's file, checked to be a picture the
// report can read, the original never changed), remove them. The commands
// photo-list, photo-add and photo-remove run them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "utility/photo_folder.h"
#include "utility/utility.h"

namespace utility {

// What a picture's entry is.
enum class EntryState { kStored, kDeleted, kOther, kMissing };
// Entry n's state from its record's status (missing: past the data file,
// or empty). Throws DosError for a failure of the disk.
EntryState StateOfEntry(Session& s, std::uint32_t n);

// The host path of the catalogue's picture folder.
std::string PhotoFolderHost(Session& s);

struct ListedPhoto {
  PhotoFile file;
  EntryState entry = EntryState::kStored;
  std::uint64_t bytes = 0;
  platform::PictureInfo info;  // its size and format, or the problem with it
};
// The pictures of every entry, or of one; the folder's other files (when
// every entry's are listed). Throws DosError.
struct PhotoList {
  std::vector<ListedPhoto> photos;
  std::vector<std::string> others;
};
PhotoList ListPhotos(Session& s, std::optional<std::uint32_t> entry);

struct AddedPhoto {
  std::string name;     // in the folder, "12-2.JPG"
  std::string refused;  // why nothing was added, or ""
  platform::PictureInfo info;
  std::uint64_t bytes = 0;
};
// Copies the picture at source_host in as the entry's next picture, named
// by its content's format: "12.JPG" for the first, then "12-2.JPG" ...
// Refused without a change when the entry is not a stored one or the file
// is not a whole, readable JPEG or PNG picture. Throws DosError for a
// failure of the disk.
AddedPhoto AddPhoto(Session& s, std::uint32_t entry, const std::string& source_host);

// Removes the entry's pictures, or the one named (a name in the folder, in
// any letter case); gives the names removed, none when there were none.
// `refused` says why a named file was not removed. Throws DosError.
struct RemovedPhotos {
  std::vector<std::string> names;
  std::string refused;
};
RemovedPhotos RemovePhotos(Session& s, std::uint32_t entry, const std::optional<std::string>& name);

}  // namespace utility
