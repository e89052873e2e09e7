#include "catalogue/files/catalogue_files.h"

#include "catalogue/files/control_file.h"

namespace catalogue {

CatalogueFiles::CatalogueFiles(const platform::DosNames& dos_names)
    : names(DeriveFileNames(kDefaultDataFileName)), dos_names_(&dos_names) {}

void CatalogueFiles::OpenDataFile() { data_.Open(*dos_names_, names.data, kDataRecordLength); }

void CatalogueFiles::OpenDetailFile() {
  detail_.Open(*dos_names_, names.detail, kDetailRecordLength);
}

void CatalogueFiles::OpenThird(ThirdChannel which, const std::string& name,
                               std::size_t length) {
  // The channel is closed before the open, which may fail; record that first
  // so that a failed open never leaves the channel claiming the old file.
  third_.Close();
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

void CatalogueFiles::CloseAll() noexcept {
  data_.Close();
  detail_.Close();
  third_.Close();
  third_holds_ = ThirdChannel::kClosed;
}

}  // namespace catalogue
