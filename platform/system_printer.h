#pragma once
// The real printer. The setting (the environment variable ARMOTHEK_PRINTER)
// says where print jobs go:
//
//   unset or empty   each job becomes one print job of the system spooler:
//                    the bytes are fed to `lp`, started without a shell
//   |command         each job is fed to the user's command, run by /bin/sh
//   anything else    the host path of a device or file; each job is
//                    appended to it (a missing file is created)
//
// Jobs to the spooler are sent in UTF-8, which is what CUPS prints text
// in; jobs to a command, a device or a file in code page 437, the DOS
// printer's character set. ARMOTHEK_PRINTER_CHARSET (utf-8 or cp437)
// chooses another for every target. The bytes sent are re-encoded when
// the program writes them in the other one (text_charset.h).
//
// A job starts with its first bytes and prints when it ends. A printer that
// cannot be reached (no lp, a command that cannot start, fails or stops
// reading, a device or file that cannot be opened or written) throws
// DosError 25, whose reason names the cause in the system's words ("lp was
// not found", "a folder of /x/y is missing", "the print command ended with
// status 1"). A character device that reports it is out of paper (ENOSPC,
// as the Linux printer drivers do) throws 27; the bytes it took before
// that are remembered, so sending the same bytes again after more paper is
// loaded prints only the rest. A full disk under a printer file is 25:
// there is no paper to load that would let the job go on.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_job.h"
#include "platform/printer.h"
#include "platform/text_charset.h"

namespace platform {

class SystemPrinter final : public Printer {
 public:
  // `sent`: the character set of the bytes Send is given; `charset`: the
  // one the printer takes, nullopt for its target's own.
  explicit SystemPrinter(std::string setting, TextCharset sent = TextCharset::kCodePage437,
                         std::optional<TextCharset> charset = std::nullopt);
  ~SystemPrinter() override;  // a job in progress is ended and printed

  // The printer the environment names, for bytes in the charset `sent`.
  static std::unique_ptr<Printer> FromEnvironment(TextCharset sent);

  void Send(std::string_view bytes) override;
  void EndJob() override;

 private:
  enum class Target { kSpooler, kCommand, kDevice };

  void StartJob();
  void SendToDevice(std::string_view bytes);
  void CloseDevice() noexcept;

  Target target_;
  std::string where_;  // the command or the device path
  TextCharset sent_;
  TextCharset charset_;  // what the printer takes
  bool in_job_ = false;
  ChildJob child_;
  int device_fd_ = -1;
  bool device_is_char_ = false;
  // The bytes of a device write cut short by the paper running out, and how
  // many of them the device took.
  std::string cut_bytes_;
  std::size_t cut_taken_ = 0;
};

}  // namespace platform
