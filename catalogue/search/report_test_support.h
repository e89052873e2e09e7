#pragma once
// A catalogue on the fake terminal with a capturing printer, in a fresh
// folder (drive B: is its subfolder "drive-b"), and a sample entry whose
// every field holds a short text padded to the field's width.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "catalogue/files/entry_records.h"
#include "catalogue/state/catalogue.h"
#include "platform/fake_terminal.h"
#include "platform/test_folder.h"

namespace catalogue {

struct ReportProgram {
  ReportProgram()
      : names(platform::HostFileSystem(), dir.path(),
              [this](char d) { return d == 'B' ? dir / "drive-b" : std::string(); }),
        console(term),
        cat(console, names) {
    std::filesystem::create_directory(dir / "drive-b");
    auto p = std::make_unique<platform::CapturingPrinter>();
    printer = p.get();
    cat.reports.printer = std::move(p);
    term.SetIdlePollLimit(3);
  }

  std::string File(const std::string& host_name) const {
    std::ifstream in(dir / host_name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::TestFolder dir;
  platform::DosNames names;
  platform::FakeTerminal term;
  console::Console console;
  Catalogue cat;
  platform::CapturingPrinter* printer;
};

// text padded with spaces to width.
inline std::string W(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

inline CatalogueEntry SampleEntry(float number) {
  static const char* const kTexts[kEntryFieldCount] = {
      "RIFLE", "BOLT ACTION", "M\xE1USER", "K98", "ISSUED 1944", "4711",
      "8MM", "24", "NONE", "WALNUT", "IRON", "ZEISS", "C1", "C2", "C3",
      "ESTATE SALE", "MAIN ST 1", "01/02/1990", "450", "900", "GOOD"};
  CatalogueEntry e;
  e.number = number;
  e.status = StatusEntry;
  for (int i = 0; i < kEntryFieldCount; ++i) {
    e.texts[static_cast<std::size_t>(i)] = W(kTexts[i], FieldWidth(static_cast<EntryField>(i)));
  }
  return e;
}

}  // namespace catalogue
