#pragma once
// The sequential report file: one text file written from its start, lines
// ended by carriage return and line feed. Every write goes to the file at
// once (nothing is held back in memory), so whatever was written is in the
// file when the program is interrupted; Flush forces it to the disk at the
// end of a report. The file stays open between reports until the next one
// is opened or the program ends. Failures are thrown as DosError with the
// program's error number. The report is written in code page 437, the
// catalogue's own, unless its charset is set to UTF-8 (the environment's
// ARMOTHEK_REPORT_CHARSET=utf-8); line ends stay CR LF either way.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/text_charset.h"

namespace platform {

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Closes the file held, then opens the DOS-named file for output; an
  // existing file of that name is emptied. A link of that name is refused
  // and left as it is.
  void Open(const DosNames& names, std::string_view dos_name);
  // Closes the file; does nothing when none is open. Never throws.
  void Close() noexcept;

  // The character set of what is written from now on; the bytes given to
  // Write are CP437 whatever it is.
  void set_charset(TextCharset charset) { charset_ = charset; }
  // CP437 unless ARMOTHEK_REPORT_CHARSET names UTF-8.
  static TextCharset CharsetOfEnvironment();

  bool is_open() const { return id_ != 0; }
  const std::string& dos_name() const { return dos_name_; }

  // Appends bytes as they are. Writing with no file open throws
  // DosError(kErrIllegalCall).
  void Write(std::string_view bytes);
  // Appends the text and a line end (CR LF).
  void WriteLine(std::string_view text = {});
  // Forces what was written to the disk.
  void Flush();

 private:
  FileSystem* fs_ = nullptr;
  FileId id_ = 0;
  std::uint64_t size_ = 0;
  std::string dos_name_;
  TextCharset charset_ = TextCharset::kCodePage437;
};

}  // namespace platform
