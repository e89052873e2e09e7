/*
 * Decides from a file's name alone whether it is a picture of an entry, and lists a picture folder
 * on that basis. PhotoFileNamed splits a name into entry number, sequence and extension;
 * ListPhotoFolder runs it over the folder and sorts the results, and PhotosOf searches that list
 * by halves, so it needs the same order. ReadUserFile stands apart: it fetches a file's bytes up
 * to a limit and reports failure in its result, where ListPhotoFolder throws.
 */
#include "utility/photo_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "platform/dos_errors.h"

namespace utility {
namespace {

constexpr std::uint32_t kLastEntry = 16'777'216;

// A number without leading zeros, at most `max`.
std::optional<std::uint32_t> Number(std::string_view digits, std::uint32_t max) {
  // Eight digits at most, so n cannot overflow: 99,999,999 fits in 32 bits. The test for a first
  // '0' turns away "0" as well as "012".
  if (digits.empty() || digits.size() > 8 || digits[0] == '0') return std::nullopt;
  std::uint32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (n > max) return std::nullopt;
  return n;
}

bool PictureExtension(std::string_view ext) {
  std::string lower(ext);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "jpg" || lower == "jpeg" || lower == "png";
}

}  // namespace

std::optional<PhotoFile> PhotoFileNamed(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !PictureExtension(name.substr(dot + 1))) return std::nullopt;
  const std::string_view stem = name.substr(0, dot);
  // Without a dash, `dash` is npos and substr below takes the whole stem. With two, "7-2-3.jpg"
  // gives "2-3" as the sequence, which Number refuses for its '-'.
  const std::size_t dash = stem.find('-');
  const auto entry = Number(stem.substr(0, dash), kLastEntry);
  if (!entry) return std::nullopt;
  PhotoFile f{*entry, 1, std::string(name)};
  if (dash != std::string_view::npos) {
    const auto sequence = Number(stem.substr(dash + 1), 99'999'999);
    if (!sequence || *sequence < 2) return std::nullopt;
    f.sequence = *sequence;
  }
  return f;
}

std::string PhotoFolderName(std::string_view catalogue_name) { return std::string(catalogue_name) + ".PIC"; }

PhotoFolder ListPhotoFolder(const platform::DosNames& names, const std::string& folder_host) {
  PhotoFolder folder;
  std::vector<std::string> listed;
  const int err = names.fs().ListFolder(folder_host, &listed);
  if (err == ENOENT) return folder;
  if (err != 0) throw platform::ErrorFromErrno(err, false);
  folder.exists = true;
  for (std::string& name : listed) {
    if (std::optional<PhotoFile> f = PhotoFileNamed(name)) {
      folder.photos.push_back(std::move(*f));
    } else {
      folder.others.push_back(std::move(name));
    }
  }
  // The name settles ties: "12.jpg" and "12.png" are both entry 12, sequence 1.
  std::sort(folder.photos.begin(), folder.photos.end(), [](const PhotoFile& a, const PhotoFile& b) {
    return std::tie(a.entry, a.sequence, a.name) < std::tie(b.entry, b.sequence, b.name);
  });
  std::sort(folder.others.begin(), folder.others.end());
  return folder;
}

std::vector<PhotoFile> PhotosOf(const PhotoFolder& folder, std::uint32_t entry) {
  const auto first = std::lower_bound(folder.photos.begin(), folder.photos.end(), entry,
                                      [](const PhotoFile& f, std::uint32_t n) { return f.entry < n; });
  std::vector<PhotoFile> of;
  for (auto at = first; at != folder.photos.end() && at->entry == entry; ++at) of.push_back(*at);
  return of;
}

FileBytes ReadUserFile(const platform::DosNames& names, const std::string& host, std::size_t max_bytes) {
  platform::FileSystem& fs = names.fs();
  FileBytes read;
  platform::FileId id = 0;
  int err = fs.Open(host, platform::OpenHow::kExisting, false, &id);
  if (err == 0) {
    std::uint64_t size = 0;
    err = fs.Size(id, &size);
    // Tested before the buffer is sized, so an oversized file costs no memory. err stays 0 here,
    // which keeps this problem from being overwritten below.
    if (err == 0 && size > max_bytes) {
      read.problem = "too large: " + std::to_string(size) + " bytes";
    } else if (err == 0) {
      read.bytes.resize(static_cast<std::size_t>(size));
      std::size_t got = 0;
      err = fs.Read(id, 0, read.bytes.data(), read.bytes.size(), &got);
      read.bytes.resize(got);
    }
    fs.Close(id);
  }
  if (err != 0) {
    read.bytes.clear();
    read.problem = std::string("cannot be read: ") + std::strerror(err);
  }
  return read;
}

}  // namespace utility
