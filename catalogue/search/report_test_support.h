#pragma once
// The test catalogue with a capturing printer, drive B: in its subfolder
// "drive-b", and a sample entry whose every field holds a short text
// padded to the field's width.

#include <filesystem>
#include <string>

#include "catalogue/files/entry_records.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/testing/catalogue_fixture.h"

namespace catalogue {

struct ReportProgram : CatalogueFixture {
  ReportProgram() : CatalogueFixture(FixtureOptions().IdlePollLimit(3).Printer()) {
    std::filesystem::create_directory(dir / "drive-b");
    drives['B'] = dir / "drive-b";
  }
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
