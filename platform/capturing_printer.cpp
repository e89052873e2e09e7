/*
 * Keeps printed bytes in memory as jobs, with failures on demand.
 */
#include "platform/dos_errors.h"
#include "platform/printer.h"

namespace platform {

void CapturingPrinter::Send(std::string_view bytes) {
  if (fail_count_ > 0) {
    // A failing send appends nothing.
    --fail_count_;
    throw DosError(fail_number_);
  }
  current_.append(bytes);
}

void CapturingPrinter::EndJob() {
  jobs_.push_back(current_);
  current_.clear();
}

}  // namespace platform
