/*
 * Writes a report at offsets it counts itself: Open empties the file and sets size_ to 0, and each
 * Write puts its re-encoded bytes at size_ and moves it on.
 */
#include "platform/report_file.h"

#include <string>

#include "platform/dos_errors.h"

namespace platform {

ReportFile::~ReportFile() { Close(); }

void ReportFile::Open(const DosNames& names, std::string_view dos_name) {
  Close();
  const FileId id = OpenDosFile(names, dos_name, Links::kRefused);
  const int err = names.fs().Truncate(id, 0);
  if (err != 0) {
    names.fs().Close(id);
    throw ErrorFromErrno(err, false);
  }
  // Set only after the truncation succeeded, so a failed Open leaves the object closed. The file
  // system is borrowed and must outlive the open file.
  fs_ = &names.fs();
  id_ = id;
  size_ = 0;
  dos_name_ = std::string(dos_name);
}

void ReportFile::Close() noexcept {
  if (id_ != 0) fs_->Close(id_);
  id_ = 0;
}

TextCharset ReportFile::CharsetOfEnvironment() {
  return platform::CharsetOfEnvironment("ARMOTHEK_REPORT_CHARSET").value_or(TextCharset::kCodePage437);
}

void ReportFile::Write(std::string_view text) {
  if (id_ == 0) throw DosError(kErrIllegalCall);
  if (text.empty()) return;
  const std::string bytes = Reencode(text, TextCharset::kCodePage437, charset_);
  int err = fs_->Write(id_, size_, bytes.data(), bytes.size());
  if (err != 0) throw ErrorFromErrno(err, false);
  // Counts the re-encoded bytes, which in UTF-8 can outnumber the text's; after a failed write the
  // offset stays.
  size_ += bytes.size();
}

void ReportFile::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

void ReportFile::Flush() {
  if (id_ == 0) return;
  int err = fs_->Sync(id_);
  if (err != 0) throw ErrorFromErrno(err, false);
}

}  // namespace platform
