/*
 * Gathers a report's bytes in a string and passes them on once 64 KiB or more have collected;
 * Finish sends the remainder.
 */
#include "utility/valuation_output.h"

namespace utility {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

FileOutput::FileOutput(const platform::DosNames& names, std::string host)
    : file_(std::make_unique<catalogue::ReplacingFile>(names, host)) {
  pending_.reserve(kBlock);
}

FileOutput::~FileOutput() = default;

void FileOutput::Write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kBlock) Flush();
}

void FileOutput::Flush() {
  file_->Write(written_, pending_.data(), pending_.size());
  written_ += pending_.size();
  pending_.clear();
}

// Has to be the last call: the remainder is written before the commit, and file_ is null
// afterwards, so no Write may follow.
void FileOutput::Finish() {
  Flush();
  file_->Commit();
  file_.reset();
}

void PrinterOutput::Write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() < kBlock) return;
  printer_.Send(pending_);
  pending_.clear();
}

void PrinterOutput::Finish() {
  printer_.Send(pending_);
  pending_.clear();
  printer_.EndJob();
}

}  // namespace utility
