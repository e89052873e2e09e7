// Any bytes as a catalogue's control file. The reading must give values a
// catalogue can have: a whole entry count below the entry limit, a chain
// tail that is an entry number, labels of their widths. Writing back what
// was read and reading again must give the same, and the writes must
// change none of the other bytes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using platform::FuzzCheck;

void CheckRead(const catalogue::ControlData& c) {
  FuzzCheck(c.entry_count >= 0 && c.entry_count < double{catalogue::kLargestEntryNo} &&
                c.entry_count == static_cast<double>(static_cast<std::int64_t>(c.entry_count)),
            "an entry count no catalogue can have");
  FuzzCheck(c.chain_tail >= 0.7f && c.chain_tail <= catalogue::kLargestEntryNo,
            "a chain tail that is no entry number");
  const catalogue::FieldLabels defaults = catalogue::DefaultFieldLabels();
  for (std::size_t k = 0; k < c.labels.size(); ++k) {
    const std::size_t width = k == 0 ? 4 : k == 10 ? 8 : static_cast<std::size_t>(catalogue::kLabelWidths[k - 1]);
    FuzzCheck(c.labels[k] == defaults[k] ||
                  (c.labels[k].size() == width && static_cast<unsigned char>(c.labels[k][0]) >= 32),
              "a label that is neither its default nor its stored bytes");
  }
}

bool SameBytesBut(std::string before, const std::string& after) {
  before.resize(std::max(before.size(), after.size()), '\0');
  if (before.size() != after.size()) return false;
  // Record 1's level code and entry count, and record 5's chain tail.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}}) before[i] = after[i];
  for (std::size_t i = 2; i < 10; ++i) before[i] = after[i], before[4 * 14 + i] = after[4 * 14 + i];
  return before == after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  const std::string stored(reinterpret_cast<const char*>(data), size);
  folder.Lay("GUNS.MDR", stored);
  platform::DosNames names(platform::HostFileSystem(), folder.path());
  catalogue::ControlData read;
  {
    catalogue::CatalogueFiles files(names);
    read = catalogue::ReadControl(files);
    CheckRead(read);
    catalogue::WriteLevelCode(files, read.level_code);
    catalogue::WriteEntryCount(files, read.entry_count);
    catalogue::WriteChainTail(files, read.chain_tail);
    files.CloseAll();
  }
  FuzzCheck(SameBytesBut(stored, folder.Bytes("GUNS.MDR")), "a write changed bytes of other fields");
  catalogue::CatalogueFiles files(names);
  const catalogue::ControlData again = catalogue::ReadControl(files);
  FuzzCheck(again.level_code == read.level_code && again.entry_count == read.entry_count &&
                again.chain_tail == read.chain_tail && again.labels == read.labels,
            "what was written back reads otherwise");
  files.CloseAll();
  return 0;
}
