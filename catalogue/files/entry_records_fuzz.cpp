// Any bytes as the three record files of a catalogue (the input holds the
// data file, the part mark, the detail file, the mark, the purchase file).
// Every record read by number and through the read-ahead windows must be
// the same, decode to fields that give back the record when encoded, and
// read and written back leave its file as it was; the amounts must read as
// finite numbers within their texts.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/numeric_value.h"
#include "platform/dos_names.h"
#include "platform/file_system.h"
#include "platform/fuzz_input.h"

namespace {

using platform::FuzzCheck;

// The record's bytes with each link whose exponent byte is 0 made all
// zeros: such a link is the value 0 whatever its other bytes hold, and is
// written back as zeros.
std::string LinksAsWritten(std::string record) {
  for (const catalogue::ByteSlot slot : {catalogue::kNextLinkSlot, catalogue::kPrevLinkSlot}) {
    if (record[slot.offset + 3] == '\0') record.replace(slot.offset, slot.width, slot.width, '\0');
  }
  return record;
}

std::string AsString(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The file's bytes, each whole record as it is written back, the short
// tail of a record as it was.
std::string DataAsWritten(std::string_view file) {
  std::string out;
  std::size_t at = 0;
  for (; at + catalogue::kDataRecordLength <= file.size(); at += catalogue::kDataRecordLength) {
    out += LinksAsWritten(std::string(file.substr(at, catalogue::kDataRecordLength)));
  }
  return out + std::string(file.substr(at));
}

void CheckAmount(const std::string& text) {
  const double value = catalogue::NumericValue(text);
  FuzzCheck(std::isfinite(value), "an amount that is no number");
  FuzzCheck(catalogue::NumericLength(text) <= text.size(), "an amount longer than its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::FuzzFolder& folder = platform::FuzzFolder::Get();
  folder.Clear();
  const auto parts =
      platform::SplitFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size), 3);
  folder.Lay("GUNS.DAT", parts[0]);
  folder.Lay("GUNS.DA2", parts[1]);
  folder.Lay("GUNS.DA3", parts[2]);
  platform::DosNames names(platform::HostFileSystem(), folder.path());
  catalogue::CatalogueFiles files(names);
  files.OpenDataFile();
  files.OpenDetailFile();
  files.OpenAcquisitionFile();
  std::size_t records = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    records = std::max(records, parts[i].size() / std::array{catalogue::kDataRecordLength,
                                                             catalogue::kDetailRecordLength,
                                                             catalogue::kAcquisitionRecordLength}[i]);
  }
  // One past the last whole record reads as zeros.
  for (std::size_t n = 1; n <= records + 1; ++n) {
    const auto number = static_cast<float>(n);
    const catalogue::EntryRecord entry = catalogue::ReadEntryRecord(files, number);
    const catalogue::DetailRecord detail = catalogue::ReadDetailRecord(files, number);
    const catalogue::AcquisitionRecord acquisition = catalogue::ReadAcquisitionRecord(files, number);
    const std::string entry_bytes = AsString(catalogue::EntryBytesAhead(files, number));
    const std::string detail_bytes = AsString(catalogue::DetailBytesAhead(files, number));
    const std::string acquisition_bytes = AsString(catalogue::AcquisitionBytesAhead(files, number));
    FuzzCheck(AsString(catalogue::EncodeEntryRecord(entry)) == LinksAsWritten(entry_bytes),
              "a data record read by number is not the one read ahead, or encodes otherwise");
    FuzzCheck(AsString(catalogue::EncodeDetailRecord(detail)) == detail_bytes,
              "a detail record read by number is not the one read ahead, or encodes otherwise");
    FuzzCheck(AsString(catalogue::EncodeAcquisitionRecord(acquisition)) == acquisition_bytes,
              "a purchase record read by number is not the one read ahead, or encodes otherwise");
    FuzzCheck(catalogue::ReadEntryStatus(files, number) == entry.status, "two readings of a status");

    // The texts through an entry in memory and back.
    catalogue::CatalogueEntry in_memory;
    catalogue::TakeGeneralFields(entry, &in_memory);
    catalogue::TakeDetailFields(detail, &in_memory);
    catalogue::TakeAcquisitionFields(acquisition, &in_memory);
    catalogue::EntryRecord entry_again = entry;
    catalogue::DetailRecord detail_again = detail;
    catalogue::AcquisitionRecord acquisition_again = acquisition;
    catalogue::PutGeneralFields(in_memory, &entry_again);
    catalogue::PutDetailFields(in_memory, &detail_again);
    catalogue::PutAcquisitionFields(in_memory, &acquisition_again);
    FuzzCheck(catalogue::EncodeEntryRecord(entry_again) == catalogue::EncodeEntryRecord(entry) &&
                  catalogue::EncodeDetailRecord(detail_again) == catalogue::EncodeDetailRecord(detail) &&
                  catalogue::EncodeAcquisitionRecord(acquisition_again) ==
                      catalogue::EncodeAcquisitionRecord(acquisition),
              "texts taken into an entry and put back differ");
    CheckAmount(in_memory[catalogue::EntryField::PurchPrice]);
    CheckAmount(in_memory[catalogue::EntryField::CurrentValue]);

    if (n <= records) {
      catalogue::WriteEntryRecord(files, number, entry);
      catalogue::WriteDetailRecord(files, number, detail);
      catalogue::WriteAcquisitionRecord(files, number, acquisition);
    }
  }
  files.CloseAll();
  // Written back, the whole records are as they were; a file shorter than
  // the others has grown by records of zeros.
  const auto grown = [&](std::string_view stored, std::size_t length) {
    std::string bytes(stored);
    if (bytes.size() < records * length) bytes.resize(records * length, '\0');
    return bytes;
  };
  FuzzCheck(folder.Bytes("GUNS.DAT") == DataAsWritten(grown(parts[0], catalogue::kDataRecordLength)),
            "a data record read and written back changed");
  FuzzCheck(folder.Bytes("GUNS.DA2") == grown(parts[1], catalogue::kDetailRecordLength),
            "a detail record read and written back changed");
  FuzzCheck(folder.Bytes("GUNS.DA3") == grown(parts[2], catalogue::kAcquisitionRecordLength),
            "a purchase record read and written back changed");
  return 0;
}
