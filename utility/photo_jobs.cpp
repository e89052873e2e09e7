/*
 * Lists, adds and removes pictures for a loaded catalogue. The three jobs find the folder through
 * PhotoFolderHost and list it afresh, so no listing is kept between calls; StateOfEntry ties a
 * picture's number to its record in the data file. Mistakes in a request to add or remove come
 * back as text in `refused`, while a failure to list or make the folder is thrown. Adding makes
 * its checks before it touches the folder.
 */
#include "utility/photo_jobs.h"

#include <algorithm>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"
#include "platform/dos_errors.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {

std::string Lower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

}  // namespace

EntryState StateOfEntry(Session& s, std::uint32_t n) {
  const std::uint32_t records = OpenDataRecords(s);
  // Tested before the read, so that Read is given only numbers from 1 to the count.
  if (n == 0 || n > records) return EntryState::kMissing;
  catalogue::EntryBytes bytes{};
  s.files.data().Read(n, bytes);
  switch (catalogue::GetInteger(catalogue::SlotBytes(bytes, catalogue::kEntryStatusSlot))) {
    case catalogue::StatusEmpty: return EntryState::kMissing;
    case catalogue::StatusEntry: return EntryState::kStored;
    case catalogue::StatusDeleted: return EntryState::kDeleted;
    default: return EntryState::kOther;
  }
}

std::string PhotoFolderHost(Session& s) {
  return catalogue::HostPath(s.files.dos_names(), PhotoFolderName(s.files.names.catalogue));
}

PhotoList ListPhotos(Session& s, std::optional<std::uint32_t> entry) {
  const std::string folder = PhotoFolderHost(s);
  const PhotoFolder listed = ListPhotoFolder(s.files.dos_names(), folder);
  PhotoList list;
  for (const PhotoFile& f : listed.photos) {
    if (entry && f.entry != *entry) continue;
    ListedPhoto p;
    p.file = f;
    p.entry = StateOfEntry(s, f.entry);
    const FileBytes read = ReadUserFile(s.files.dos_names(), folder + "/" + f.name);
    p.bytes = read.bytes.size();
    // Only the picture's information is taken, its pixels are not decoded, so a file cut off after
    // its header can still be listed with a size and no problem.
    p.info = read.problem.empty() ? platform::ReadPictureInfo(read.bytes) : platform::PictureInfo{};
    if (!read.problem.empty()) p.info.problem = read.problem;
    list.photos.push_back(std::move(p));
  }
  if (!entry) list.others = listed.others;
  return list;
}

AddedPhoto AddPhoto(Session& s, std::uint32_t entry, const std::string& source_host) {
  AddedPhoto added;
  if (StateOfEntry(s, entry) != EntryState::kStored) {
    added.refused = "ENTRY " + std::to_string(entry) + " IS NOT A STORED ENTRY";
    return added;
  }
  const platform::DosNames& names = s.files.dos_names();
  const FileBytes read = ReadUserFile(names, source_host);
  if (!read.problem.empty()) {
    added.refused = read.problem;
    return added;
  }
  // Read whole (a JPEG at its smallest scale), so that a damaged file is
  // refused now rather than left out of a report later.
  added.info = platform::ReadPictureInfo(read.bytes);
  if (added.info.problem.empty()) added.info.problem = platform::DecodePicture(read.bytes, 1, 1).problem;
  if (!added.info.problem.empty()) {
    added.refused = added.info.problem;
    return added;
  }
  const std::string folder = PhotoFolderHost(s);
  const PhotoFolder listed = ListPhotoFolder(names, folder);
  std::uint32_t next = 1;
  // One past the highest sequence, so gaps are not filled: with 12.jpg and 12-3.jpg there, the new
  // one is 12-4.
  for (const PhotoFile& f : PhotosOf(listed, entry)) next = std::max(next, f.sequence + 1);
  // In upper case, as every file the programs make (a restore too).
  const std::string extension = added.info.format == platform::PictureFormat::kPng ? ".PNG" : ".JPG";
  added.name = std::to_string(entry) + (next > 1 ? "-" + std::to_string(next) : "") + extension;
  // Made only now, so a refused picture leaves no empty folder behind.
  if (!listed.exists) {
    if (const int err = names.fs().MakeFolder(folder); err != 0) throw platform::ErrorFromErrno(err, true);
  }
  // Written whole under a name no picture has, then given its own.
  catalogue::ReplaceWholeFile(names, folder + "/" + added.name, read.bytes);
  added.bytes = read.bytes.size();
  return added;
}

RemovedPhotos RemovePhotos(Session& s, std::uint32_t entry, const std::optional<std::string>& name) {
  const std::string folder = PhotoFolderHost(s);
  const PhotoFolder listed = ListPhotoFolder(s.files.dos_names(), folder);
  RemovedPhotos removed;
  std::vector<PhotoFile> of = PhotosOf(listed, entry);
  if (name) {
    // Only this entry's pictures are searched, so another entry's file is refused even though it
    // exists.
    const auto named = std::find_if(of.begin(), of.end(), [&](const PhotoFile& f) { return Lower(f.name) == Lower(*name); });
    if (named == of.end()) {
      removed.refused = PhotoFolderName(s.files.names.catalogue) + "/" + *name + " IS NOT A PICTURE OF ENTRY " +
                        std::to_string(entry);
      return removed;
    }
    // The braces copy the chosen file before `of` is overwritten, which matters because `named`
    // points into `of`.
    of = {*named};
  }
  // The names given back are in the folder's own spelling. With no pictures, `names` and `refused`
  // both come back empty.
  for (const PhotoFile& f : of) {
    catalogue::RemoveFile(s.files.dos_names(), folder + "/" + f.name);
    removed.names.push_back(f.name);
  }
  return removed;
}

}  // namespace utility
