#pragma once
// The three file channels of the catalogue program.
//
//   CHANNEL  FILE             RECORD LENGTH  OPEN AT
//   1        DataFile         196            every level
//   2        DetailFile       340            level code above 2
//   3        AcquisitionFile  118            level code above 4 (after start-up)
//   3        ControlFile      14             start-up, and whenever needed
//   3        SettingsFile     22             whenever needed ("GUNCAT.KSV")
//
// The third channel holds one file at a time: opening any of its three files
// closes whichever was open there. Every opening first closes its channel.
// All files are opened for reading and writing by record number and are
// created empty when missing; failures are thrown as platform::DosError.

#include <string>
#include <vector>

#include "catalogue/files/file_names.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace catalogue {

inline constexpr std::size_t kDataRecordLength = 196;
inline constexpr std::size_t kDetailRecordLength = 340;
inline constexpr std::size_t kAcquisitionRecordLength = 118;
inline constexpr std::size_t kControlRecordLength = 14;
inline constexpr std::size_t kSettingsRecordLength = 22;

enum class ThirdChannel { kClosed, kAcquisition, kControl, kSettings };

class CatalogueFiles {
 public:
  // The names start as those of "GUNS.DAT"; start-up sets them with
  // DeriveFileNames from the settings.
  explicit CatalogueFiles(const platform::DosNames& dos_names);

  const platform::DosNames& dos_names() const { return *dos_names_; }
  FileNames names;

  // Channel 1 and channel 2.
  void OpenDataFile();
  void OpenDetailFile();
  // Channel 3: each closes the channel, then opens its file there.
  void OpenAcquisitionFile();
  void OpenControl();
  void OpenSettings();
  // Closes channel 1 and opens the DataFile; above level code 2 the
  // DetailFile, above 4 the AcquisitionFile on channel 3. Channels of the
  // files the level does not use are left as they were.
  void OpenFilesForLevel(int level_code);

  // Opens the file on channel 3 only when another one (or none) is there, so
  // that routines can take the file they need without reopening it.
  void UseAcquisitionFile();
  void UseControl();
  void UseSettings();

  // The open channels. Reading or writing a closed channel throws
  // DosError(kErrIllegalCall).
  platform::RecordFile& data() { return data_; }
  platform::RecordFile& detail() { return detail_; }
  platform::RecordFile& third() { return third_; }
  ThirdChannel third_holds() const { return third_holds_; }

  // Closes every channel. Never throws.
  void CloseAll() noexcept;

  // Has every file written since the last flush reach the disk (fdatasync),
  // the open ones and those the channels let go of since. Called when the
  // program returns to its main menu and when it ends, not at every write.
  // A failure is thrown as DosError; the files not yet flushed stay due.
  void FlushWritten();
  // FlushWritten, then CloseAll, for a program on its way out: a failed
  // flush is not reported, as nothing is left to report it to.
  void FlushAndCloseAll() noexcept;

 private:
  void OpenThird(ThirdChannel which, const std::string& name, std::size_t length);
  // Closes a channel, remembering its file when it holds writes not yet
  // flushed.
  void Release(platform::RecordFile& channel) noexcept;

  const platform::DosNames* dos_names_;
  platform::RecordFile data_;
  platform::RecordFile detail_;
  platform::RecordFile third_;
  ThirdChannel third_holds_ = ThirdChannel::kClosed;
  std::vector<std::string> written_closed_;  // DOS names, each once
};

}  // namespace catalogue
