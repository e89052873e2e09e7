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
// The third channel names one file at a time: taking any of its three files
// onto it lets go of whichever it named. Each file is opened once, the first
// time it is needed, and stays open until CloseAll or until the catalogue's
// names change; taking a file that is open already onto a channel costs no
// call of the system. All files are opened for reading and writing by record
// number and are created empty when missing; failures are thrown as
// platform::DosError.

#include <array>
#include <string>
#include <vector>

#include "catalogue/files/file_names.h"
#include "catalogue/files/save_journal.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"
#include "platform/record_window.h"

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

  // Channel 1 and channel 2: opens the file unless it is open under its
  // current name.
  void OpenDataFile();
  void OpenDetailFile();
  // Channel 3: each takes its file onto the channel, opening it unless it is
  // open under its current name. A failed open leaves the channel closed.
  void OpenAcquisitionFile();
  void OpenControl();
  void OpenSettings();
  // The DataFile on channel 1; above level code 2 the DetailFile, above 4
  // the AcquisitionFile on channel 3. Channels of the files the level does
  // not use are left as they were.
  void OpenFilesForLevel(int level_code);

  // The same as the Open calls above: routines take the file they need
  // without caring whether it was there already.
  void UseAcquisitionFile() { OpenAcquisitionFile(); }
  void UseControl() { OpenControl(); }
  void UseSettings() { OpenSettings(); }

  // The open channels. Reading or writing a closed channel throws
  // DosError(kErrIllegalCall).
  platform::RecordFile& data() { return data_; }
  platform::RecordFile& detail() { return detail_; }
  platform::RecordFile& third() { return *third_; }
  ThirdChannel third_holds() const { return third_holds_; }

  // Closes every channel. Never throws.
  void CloseAll() noexcept;

  // Read-ahead windows over the DataFile, the DetailFile and the
  // AcquisitionFile, for the passes over many entries. A write through any
  // of the catalogue's files makes all three read afresh; DropReadAhead does
  // the same whenever another program may have written in between.
  platform::RecordWindow& data_ahead() { return data_ahead_; }
  platform::RecordWindow& detail_ahead() { return detail_ahead_; }
  platform::RecordWindow& acquisition_ahead() { return acquisition_ahead_; }
  void DropReadAhead() noexcept;

  // The catalogue's save journal (save_journal.h). CloseAll leaves it
  // alone: it lasts while the catalogue is held.
  SaveJournal& journal() { return journal_; }

  // Holding the writes of a save until the save journal holds them: from
  // HoldWrites on, every write through the data, detail, acquisition and
  // control files is kept instead of made, and every read of them sees it
  // as made. HeldWrites gives them as the journal takes them (valid until
  // the holding ends); WriteHeldWrites ends the holding and makes them in
  // the order they were made (throws DosError, and the writes after the
  // one that failed are not made); DropHeldWrites ends it and forgets
  // them. The settings file is never held: no save writes it.
  void HoldWrites();
  bool holding() const { return holding_; }
  std::vector<SavedWrite> HeldWrites() const;
  void WriteHeldWrites();
  void DropHeldWrites() noexcept;

  // Has every file written since the last flush reach the disk (fdatasync),
  // the open ones and those let go of since. Called when the program
  // returns to its main menu and when it ends, not at every write. A
  // failure is thrown as DosError; the files not yet flushed stay due.
  void FlushWritten();
  // FlushWritten, then CloseAll, for a program on its way out: a failed
  // flush is not reported, as nothing is left to report it to.
  void FlushAndCloseAll() noexcept;

 private:
  void KeepOpen(platform::RecordFile* file, const std::string& name, std::size_t length);
  void OpenThird(ThirdChannel which, platform::RecordFile* file, const std::string& name,
                 std::size_t length);
  // Closes a file, remembering it when it holds writes not yet flushed.
  void Release(platform::RecordFile& file) noexcept;

  const platform::DosNames* dos_names_;
  platform::RecordFile data_;
  platform::RecordFile detail_;
  platform::RecordFile acquisition_;
  platform::RecordFile control_;
  platform::RecordFile settings_;
  platform::RecordFile closed_;  // what channel 3 names when it holds no file
  platform::RecordFile* third_ = &closed_;
  ThirdChannel third_holds_ = ThirdChannel::kClosed;
  std::uint64_t changes_ = 0;  // shared by the files above
  platform::RecordWindow data_ahead_;
  platform::RecordWindow detail_ahead_;
  platform::RecordWindow acquisition_ahead_;
  std::vector<std::string> written_closed_;  // DOS names, each once
  SaveJournal journal_;
  bool holding_ = false;
  platform::HeldRecordWrites held_;
  // The files a save's writes are held for, in the order of SavedFile.
  std::array<platform::RecordFile*, 4> HeldFiles() { return {&data_, &detail_, &acquisition_, &control_}; }
};

// Drops the read-ahead windows when a pass over many entries ends, whatever
// way it ends: whatever is read after it comes fresh from the files.
struct ReadAheadScope {
  CatalogueFiles& files;
  ~ReadAheadScope() { files.DropReadAhead(); }
};

}  // namespace catalogue
