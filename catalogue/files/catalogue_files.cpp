/*
 * Keeps the five record files of a catalogue open while their names hold, and lends one of three
 * of them at a time to the third channel. Opening goes through KeepOpen and closing through
 * Release, which notes written files so that FlushWritten can still sync them after a close. A
 * save runs HoldWrites, then HeldWrites for the journal, then WriteHeldWrites or DropHeldWrites,
 * both of which empty the list.
 */
#include "catalogue/files/catalogue_files.h"

#include <algorithm>

#include "catalogue/files/control_file.h"
#include "platform/dos_errors.h"

namespace catalogue {

CatalogueFiles::CatalogueFiles(const platform::DosNames& dos_names)
    : names(DeriveFileNames(kDefaultDataFileName)), dos_names_(&dos_names) {
  // The files share one counter inside this object, and third_ points into it too, so the object
  // must stay where it was built.
  for (platform::RecordFile* f : {&data_, &detail_, &acquisition_, &control_, &settings_}) {
    f->CountChangesIn(&changes_);
  }
}

void CatalogueFiles::KeepOpen(platform::RecordFile* file, const std::string& name,
                              std::size_t length) {
  // The name is compared as well: once `names` changes, the next call swaps the old file for the
  // new.
  if (file->is_open() && file->dos_name() == name) return;
  Release(*file);
  file->Open(*dos_names_, name, length);
}

void CatalogueFiles::OpenDataFile() { KeepOpen(&data_, names.data, kDataRecordLength); }

void CatalogueFiles::OpenDetailFile() { KeepOpen(&detail_, names.detail, kDetailRecordLength); }

void CatalogueFiles::Release(platform::RecordFile& file) noexcept {
  // Noted before the close and once per name, however often the file is reopened and written.
  if (file.unsynced() &&
      std::find(written_closed_.begin(), written_closed_.end(), file.dos_name()) == written_closed_.end()) {
    written_closed_.push_back(file.dos_name());
  }
  file.Close();
}

void CatalogueFiles::FlushWritten() {
  for (platform::RecordFile* file : {&data_, &detail_, &acquisition_, &control_, &settings_}) {
    if (file->unsynced()) file->Sync();
  }
  while (!written_closed_.empty()) {
    platform::RecordFile file;
    // Opened just to be synced, so a record length of 1 serves. The name goes only after Sync
    // returns; on a throw it stays due.
    file.Open(*dos_names_, written_closed_.back(), 1);
    file.Sync();
    written_closed_.pop_back();
  }
}

void CatalogueFiles::OpenThird(ThirdChannel which, platform::RecordFile* file,
                               const std::string& name, std::size_t length) {
  // The channel lets go of its file before the open, which may fail; so a
  // failed open never leaves the channel claiming the old file.
  third_ = &closed_;
  third_holds_ = ThirdChannel::kClosed;
  KeepOpen(file, name, length);
  third_ = file;
  third_holds_ = which;
}

void CatalogueFiles::OpenAcquisitionFile() {
  OpenThird(ThirdChannel::kAcquisition, &acquisition_, names.acquisition, kAcquisitionRecordLength);
}

void CatalogueFiles::OpenControl() {
  OpenThird(ThirdChannel::kControl, &control_, names.control, kControlRecordLength);
}

void CatalogueFiles::OpenSettings() {
  OpenThird(ThirdChannel::kSettings, &settings_, std::string(kSettingsFileName), kSettingsRecordLength);
}

void CatalogueFiles::OpenFilesForLevel(int level_code) {
  // Level 2 opens the data file alone, level 3 adds the detail file, level 5 the acquisition file
  // too.
  OpenDataFile();
  if (UsesDetailFile(level_code)) OpenDetailFile();
  if (UsesAcquisitionFile(level_code)) OpenAcquisitionFile();
}

void CatalogueFiles::FlushAndCloseAll() noexcept {
  try {
    FlushWritten();
  } catch (const platform::DosError&) {
  }
  CloseAll();
}

void CatalogueFiles::CloseAll() noexcept {
  for (platform::RecordFile* file : {&data_, &detail_, &acquisition_, &control_, &settings_}) {
    Release(*file);
  }
  third_ = &closed_;
  third_holds_ = ThirdChannel::kClosed;
  DropReadAhead();
}

void CatalogueFiles::HoldWrites() {
  held_.clear();
  for (platform::RecordFile* file : HeldFiles()) file->Hold(&held_);
  holding_ = true;
}

std::vector<SavedWrite> CatalogueFiles::HeldWrites() const {
  const std::array<const platform::RecordFile*, 4> files = {&data_, &detail_, &acquisition_, &control_};
  std::vector<SavedWrite> writes;
  for (const platform::HeldRecordWrite& w : held_) {
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (w.file != files[f]) continue;
      const std::uint64_t length = files[f]->record_length();
      // Records count from 1: offset 700 in the detail file (340 bytes a record) is record 3, byte
      // 20.
      writes.push_back({static_cast<SavedFile>(f), static_cast<std::uint32_t>(w.offset / length + 1),
                        static_cast<std::uint16_t>(w.offset % length), w.bytes});
    }
  }
  return writes;
}

void CatalogueFiles::WriteHeldWrites() {
  // Holding ends and the list is moved out before the first write, so a throw leaves nothing held.
  // Looping over writes first keeps their order across files.
  for (platform::RecordFile* file : HeldFiles()) file->Unhold(false);
  holding_ = false;
  const platform::HeldRecordWrites held = std::move(held_);
  held_.clear();
  for (const platform::HeldRecordWrite& w : held) {
    for (platform::RecordFile* file : HeldFiles()) {
      if (w.file == file) file->MakeHeldWrite(w);
    }
  }
}

void CatalogueFiles::DropHeldWrites() noexcept {
  for (platform::RecordFile* file : HeldFiles()) file->Unhold(true);
  holding_ = false;
  held_.clear();
}

void CatalogueFiles::DropReadAhead() noexcept {
  data_ahead_.Drop();
  detail_ahead_.Drop();
  acquisition_ahead_.Drop();
}

}  // namespace catalogue
