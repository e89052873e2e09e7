#include "catalogue/files/catalogue_files.h"

#include <algorithm>

#include "catalogue/files/control_file.h"
#include "platform/dos_errors.h"

namespace catalogue {

CatalogueFiles::CatalogueFiles(const platform::DosNames& dos_names)
    : names(DeriveFileNames(kDefaultDataFileName)), dos_names_(&dos_names) {}

void CatalogueFiles::OpenDataFile() {
  Release(data_);
  data_.Open(*dos_names_, names.data, kDataRecordLength);
}

void CatalogueFiles::OpenDetailFile() {
  Release(detail_);
  detail_.Open(*dos_names_, names.detail, kDetailRecordLength);
}

void CatalogueFiles::Release(platform::RecordFile& channel) noexcept {
  if (channel.unsynced() &&
      std::find(written_closed_.begin(), written_closed_.end(), channel.dos_name()) == written_closed_.end()) {
    written_closed_.push_back(channel.dos_name());
  }
  channel.Close();
}

void CatalogueFiles::FlushWritten() {
  for (platform::RecordFile* channel : {&data_, &detail_, &third_}) {
    if (channel->unsynced()) channel->Sync();
  }
  while (!written_closed_.empty()) {
    platform::RecordFile file;
    file.Open(*dos_names_, written_closed_.back(), 1);
    file.Sync();
    written_closed_.pop_back();
  }
}

void CatalogueFiles::OpenThird(ThirdChannel which, const std::string& name,
                               std::size_t length) {
  // The channel is closed before the open, which may fail; record that first
  // so that a failed open never leaves the channel claiming the old file.
  Release(third_);
  third_holds_ = ThirdChannel::kClosed;
  third_.Open(*dos_names_, name, length);
  third_holds_ = which;
}

void CatalogueFiles::OpenAcquisitionFile() {
  OpenThird(ThirdChannel::kAcquisition, names.acquisition, kAcquisitionRecordLength);
}

void CatalogueFiles::OpenControl() {
  OpenThird(ThirdChannel::kControl, names.control, kControlRecordLength);
}

void CatalogueFiles::OpenSettings() {
  OpenThird(ThirdChannel::kSettings, std::string(kSettingsFileName), kSettingsRecordLength);
}

void CatalogueFiles::UseAcquisitionFile() {
  if (third_holds_ != ThirdChannel::kAcquisition) OpenAcquisitionFile();
}

void CatalogueFiles::UseControl() {
  if (third_holds_ != ThirdChannel::kControl) OpenControl();
}

void CatalogueFiles::UseSettings() {
  if (third_holds_ != ThirdChannel::kSettings) OpenSettings();
}

void CatalogueFiles::OpenFilesForLevel(int level_code) {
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
  Release(data_);
  Release(detail_);
  Release(third_);
  third_holds_ = ThirdChannel::kClosed;
}

}  // namespace catalogue
