/*
 * Carries print jobs to a child process (lp or the user's command) or to a device or file opened
 * for appending. The constructor only sorts the setting into a target; the first non-empty Send
 * opens it through StartJob, each Send re-encodes its text before writing, and EndJob closes the
 * target and reports a late failure. in_job_ ties these together and is cleared on failures that
 * end the job, but not when paper runs out.
 */
#include "platform/system_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_errors.h"

namespace platform {

SystemPrinter::SystemPrinter(std::string setting, TextCharset sent, std::optional<TextCharset> charset)
    : sent_(sent) {
  if (setting.empty()) {
    target_ = Target::kSpooler;
  } else if (setting[0] == '|') {
    target_ = Target::kCommand;
    where_ = setting.substr(1);
  } else {
    target_ = Target::kDevice;
    where_ = std::move(setting);
  }
  // Must follow the choice of target_, which decides the default.
  charset_ = charset.value_or(target_ == Target::kSpooler ? TextCharset::kUtf8 : TextCharset::kCodePage437);
}

namespace {

// What the user's printer setting calls the program that takes the jobs.
std::string ProgramName(bool spooler) { return spooler ? "lp" : "the print command"; }

}  // namespace

// Unlike EndJob, this drops the outcome of the job, because a destructor must not throw.
SystemPrinter::~SystemPrinter() {
  child_.Finish();
  CloseDevice();
}

std::unique_ptr<Printer> SystemPrinter::FromEnvironment(TextCharset sent) {
  // An unset variable is turned into an empty setting, since a std::string cannot be made from a
  // null pointer.
  const char* setting = std::getenv("ARMOTHEK_PRINTER");
  return std::make_unique<SystemPrinter>(setting != nullptr ? setting : "", sent,
                                         CharsetOfEnvironment("ARMOTHEK_PRINTER_CHARSET"));
}

void SystemPrinter::StartJob() {
  if (target_ == Target::kDevice) {
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs started later.
    int fd = ::open(where_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      // With O_CREAT a missing name can only be a missing folder.
      const int err = errno;
      throw DosError(kErrDeviceFault, err,
                     err == ENOENT ? "a folder of " + where_ + " is missing" : where_ + ": " + std::strerror(err));
    }
    struct stat st {};
    // If fstat fails, the target counts as no character device, and ENOSPC is then a device fault
    // instead of missing paper.
    device_is_char_ = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    device_fd_ = fd;
  } else {
    // The spooler's vector is fixed, so no setting can add to it; only the
    // |command form runs a shell, because running the user's command is
    // its purpose.
    std::vector<std::string> argv =
        target_ == Target::kSpooler ? std::vector<std::string>{"lp"}
                                    : std::vector<std::string>{"/bin/sh", "-c", where_};
    const bool spooler = target_ == Target::kSpooler;
    if (int err = child_.Start(argv); err != 0) {
      throw DosError(kErrDeviceFault, err,
                     err == ENOENT ? ProgramName(spooler) + " was not found"
                                   : ProgramName(spooler) + " could not be started: " + std::strerror(err));
    }
  }
  // Set only once the target is open, so after a failed start the next Send tries again.
  in_job_ = true;
}

void SystemPrinter::Send(std::string_view text) {
  if (text.empty()) return;
  if (!in_job_) StartJob();
  const std::string bytes = Reencode(text, sent_, charset_);
  if (target_ == Target::kDevice) {
    SendToDevice(bytes);
    return;
  }
  if (int err = child_.Write(bytes); err != 0) {
    // The child is finished before the reason is chosen, so a bad exit status or a signal is named
    // in preference to the bare write error.
    const bool ended_well = child_.Finish();
    in_job_ = false;
    const std::string program = ProgramName(target_ == Target::kSpooler);
    throw DosError(kErrDeviceFault, err,
                   !ended_well     ? program + " " + child_.how_it_ended()
                   : err == EPIPE ? program + " stopped reading the job"
                                  : program + ": " + std::strerror(err));
  }
}

// Writes all the bytes, resuming a write that ran out of paper. If the device took 10 of 14 bytes,
// sending the same 14 again starts at byte 10, while different bytes start at 0. The comparison is
// made on the re-encoded bytes, and the memory is cleared either way.
void SystemPrinter::SendToDevice(std::string_view bytes) {
  std::size_t taken = 0;
  if (!cut_bytes_.empty() && bytes == cut_bytes_) taken = cut_taken_;
  cut_bytes_.clear();
  cut_taken_ = 0;
  while (taken < bytes.size()) {
    ssize_t n = ::write(device_fd_, bytes.data() + taken, bytes.size() - taken);
    if (n >= 0) {
      taken += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == ENOSPC && device_is_char_) {
      // The device stays open and in_job_ stays true, so the repeated Send goes on with the same
      // job.
      cut_bytes_ = std::string(bytes);
      cut_taken_ = taken;
      throw DosError(kErrOutOfPaper);
    }
    // Saved first, because closing the device can change errno.
    const int err = errno;
    CloseDevice();
    throw DosError(kErrDeviceFault, err, where_ + ": " + std::strerror(err));
  }
}

void SystemPrinter::EndJob() {
  if (!in_job_) return;
  // Cleared before anything can throw, so a second EndJob after a failure returns at once.
  in_job_ = false;
  if (target_ == Target::kDevice) {
    int err = ::close(device_fd_) == 0 ? 0 : errno;
    device_fd_ = -1;
    // An interrupted close is not reported or repeated: Linux has released the descriptor by then,
    // and its number may already be in use again.
    if (err != 0 && err != EINTR) throw DosError(kErrDeviceFault, err, where_ + ": " + std::strerror(err));
    return;
  }
  if (!child_.Finish()) {
    throw DosError(kErrDeviceFault, 0, ProgramName(target_ == Target::kSpooler) + " " + child_.how_it_ended());
  }
}

// Also ends the job. A repeated call finds -1 and closes nothing.
void SystemPrinter::CloseDevice() noexcept {
  if (device_fd_ >= 0) ::close(device_fd_);
  device_fd_ = -1;
  in_job_ = false;
}

}  // namespace platform
