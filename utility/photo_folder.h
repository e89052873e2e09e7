#pragma once
// The pictures of a catalogue's entries: a folder beside its data file,
// named from it (GUNS.DAT keeps GUNS.PIC/), one file per picture named by
// the entry's number: "12.jpg" is entry 12's first picture, "12-2.png" its
// second; JPEG and PNG, the extension in any case. The folder holds
// nothing else the programs read, so a backup carries it as more files.
// Pictures are only ever added and removed whole, by UTILITY's photo-add
// and photo-remove; deleting an entry leaves its pictures.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/picture.h"

namespace utility {

struct PhotoFile {
  std::uint32_t entry = 0;
  std::uint32_t sequence = 1;  // "12.jpg" 1, "12-2.jpg" 2
  std::string name;            // as it is in the folder
};

// The picture a file name names: an entry number 1 to 16,777,216 without
// leading zeros, optionally "-" and a sequence number 2 or more, then
// ".jpg", ".jpeg" or ".png" in any case. Nothing for any other name.
std::optional<PhotoFile> PhotoFileNamed(std::string_view name);

// The folder's DOS name: "GUNS.PIC" for catalogue GUNS, "B:ARMS.PIC".
std::string PhotoFolderName(std::string_view catalogue_name);

struct PhotoFolder {
  bool exists = false;
  std::vector<PhotoFile> photos;    // by entry, then sequence, then name
  std::vector<std::string> others;  // names that name no picture, sorted
};
// The folder at the host path; none there is an empty one. Throws DosError
// when it cannot be read.
PhotoFolder ListPhotoFolder(const platform::DosNames& names, const std::string& folder_host);

// The pictures of one entry in a listing (a range of it).
std::vector<PhotoFile> PhotosOf(const PhotoFolder& folder, std::uint32_t entry);

// A file of the user's (a picture, the insurance details), or the problem
// that stops it being read: larger than max_bytes (told before it is
// read), or a failure of the disk (its reason).
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string problem;
};
FileBytes ReadUserFile(const platform::DosNames& names, const std::string& host,
                       std::size_t max_bytes = platform::PictureLimits{}.max_file_bytes);

}  // namespace utility
