#pragma once
// Where a valuation report's bytes go as they are made, a block at a time,
// so that no report is ever held whole: a new file, the printer (one job),
// or a string (tests).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/files/host_files.h"
#include "platform/dos_names.h"
#include "platform/printer.h"

namespace utility {

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  // Throws DosError for a failure of the disk or the printer.
  virtual void Write(std::string_view bytes) = 0;
};

// A file at the host path that replaces an old one of that name whole
// (catalogue::ReplacingFile), written a block at a time; Finish puts it in
// place. Destroyed unfinished (a failure part-way), it removes what it
// wrote and the old file stays as it was.
class FileOutput final : public ReportOutput {
 public:
  FileOutput(const platform::DosNames& names, std::string host);
  ~FileOutput() override;
  void Write(std::string_view bytes) override;
  void Finish();

 private:
  void Flush();
  std::unique_ptr<catalogue::ReplacingFile> file_;
  std::string pending_;
  std::uint64_t written_ = 0;
};

// One print job: the blocks go to the printer as they fill; Finish ends
// the job.
class PrinterOutput final : public ReportOutput {
 public:
  explicit PrinterOutput(platform::Printer& printer) : printer_(printer) {}
  void Write(std::string_view bytes) override;
  void Finish();

 private:
  platform::Printer& printer_;
  std::string pending_;
};

class StringOutput final : public ReportOutput {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

}  // namespace utility
