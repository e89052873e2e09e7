#pragma once
// A catalogue at a chosen level with seeded entries, run through the real
// screens with keys that arrive as the program waits. Every RunWith starts
// at the main menu; the files and the program state carry over.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/startup/test_program.h"

namespace catalogue {

struct EntryProgram : TestProgram {
  // Level code and entry count stored before the first start-up pass.
  void Start(int level_code, double count = 0, float chain_tail = 1) {
    StoreControl(level_code, count, chain_tail);
    StartToMenu();
  }

  // Stores entry n with the classification and type given, status s.
  void Seed(float n, const std::string& classification, const std::string& type = "",
            std::int16_t status = StatusEntry) {
    EntryRecord r;
    r.classification = classification;
    r.type = type;
    r.status = status;
    r.prev_link = n > 1 ? n - 1 : 1;
    r.next_link = n;
    WriteEntryRecord(cat.files, n, r);
  }

  // The visible row's CP437 bytes from column col (1-based), len of them.
  std::string At(int row, int col, std::size_t len) const {
    return console::VisibleRowBytes(cat.screen, row).substr(static_cast<std::size_t>(col - 1), len);
  }

  EntryRecord Entry(float n) { return ReadEntryRecord(cat.files, n); }

  // Bytes [offset, offset + len) of record n (1-based) of a file.
  std::string RecordBytes(const std::string& file, std::size_t length, int n, std::size_t offset,
                          std::size_t len) const {
    std::vector<std::uint8_t> all = FileBytes(file);
    const std::size_t at = (static_cast<std::size_t>(n) - 1) * length + offset;
    if (at + len > all.size()) return "<past the end>";
    return std::string(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + len));
  }
};

}  // namespace catalogue
