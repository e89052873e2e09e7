#pragma once
// The printer: report bytes (lines ended by carriage return and line feed,
// form feeds as character 12) go to it in print jobs. Failures are thrown as
// DosError 25 (the printer cannot be reached) or 27 (out of paper).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends bytes of the current job. Throws DosError 25 or 27; after a 27
  // nothing of these bytes was taken, so the caller may send them again.
  virtual void Send(std::string_view bytes) = 0;
  // Ends the current job (a report, or one single sheet) so that it prints.
  virtual void EndJob() = 0;
};

// A printer for tests: keeps every job, and fails on request.
class CapturingPrinter final : public Printer {
 public:
  // The next `count` calls of Send fail with the error number before any
  // byte is taken (0 lets them through).
  void FailNextSends(int error_number, int count = 1) {
    fail_number_ = error_number;
    fail_count_ = count;
  }

  void Send(std::string_view bytes) override;
  void EndJob() override;

  // The finished jobs, and the bytes of the job in progress.
  const std::vector<std::string>& jobs() const { return jobs_; }
  const std::string& current() const { return current_; }

 private:
  std::vector<std::string> jobs_;
  std::string current_;
  int fail_number_ = 0;
  int fail_count_ = 0;
};

}  // namespace platform
