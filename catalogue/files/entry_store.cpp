/*
 * Turns an entry number into a record number and moves that record between its file and its
 * decoded form. Reads fill a byte buffer and decode it, writes encode and store, and the
 * read-ahead calls hand out the stored bytes undecoded. The acquisition calls share channel 3 with
 * other files, so each takes the AcquisitionFile onto it before using third(). The reserving calls
 * at the end work on the same files, chosen by level code.
 */
#include "catalogue/files/entry_store.h"

#include "catalogue/files/control_file.h"

namespace catalogue {

EntryRecord ReadEntryRecord(CatalogueFiles& files, float entry_no) {
  EntryBytes b{};
  files.data().Read(RecordNumberOf(entry_no), b);
  return DecodeEntryRecord(b);
}

void WriteEntryRecord(CatalogueFiles& files, float entry_no, const EntryRecord& record) {
  std::uint32_t n = RecordNumberOf(entry_no);
  files.data().Write(n, EncodeEntryRecord(record));
}

// Reads and decodes the whole record to get one field, so it costs as much as ReadEntryRecord.
std::int16_t ReadEntryStatus(CatalogueFiles& files, float entry_no) {
  return ReadEntryRecord(files, entry_no).status;
}

DetailRecord ReadDetailRecord(CatalogueFiles& files, float entry_no) {
  DetailBytes b{};
  files.detail().Read(RecordNumberOf(entry_no), b);
  return DecodeDetailRecord(b);
}

void WriteDetailRecord(CatalogueFiles& files, float entry_no, const DetailRecord& record) {
  std::uint32_t n = RecordNumberOf(entry_no);
  files.detail().Write(n, EncodeDetailRecord(record));
}

AcquisitionRecord ReadAcquisitionRecord(CatalogueFiles& files, float entry_no) {
  // The number is converted before channel 3 changes hands, so a bad one throws with the channel
  // still holding what it held.
  std::uint32_t n = RecordNumberOf(entry_no);
  files.UseAcquisitionFile();
  AcquisitionBytes b{};
  files.third().Read(n, b);
  return DecodeAcquisitionRecord(b);
}

void WriteAcquisitionRecord(CatalogueFiles& files, float entry_no,
                            const AcquisitionRecord& record) {
  std::uint32_t n = RecordNumberOf(entry_no);
  AcquisitionBytes b = EncodeAcquisitionRecord(record);
  files.UseAcquisitionFile();
  files.third().Write(n, b);
}

std::span<const std::uint8_t, kDataRecordLength> EntryBytesAhead(CatalogueFiles& files,
                                                                 float entry_no) {
  const std::uint32_t n = RecordNumberOf(entry_no);
  // first<>() narrows the window's span to the fixed record length and copies nothing, which is
  // why the result lasts only as long as the window's contents.
  return files.data_ahead().Record(files.data(), n).first<kDataRecordLength>();
}

std::span<const std::uint8_t, kDetailRecordLength> DetailBytesAhead(CatalogueFiles& files,
                                                                    float entry_no) {
  const std::uint32_t n = RecordNumberOf(entry_no);
  return files.detail_ahead().Record(files.detail(), n).first<kDetailRecordLength>();
}

std::span<const std::uint8_t, kAcquisitionRecordLength> AcquisitionBytesAhead(
    CatalogueFiles& files, float entry_no) {
  const std::uint32_t n = RecordNumberOf(entry_no);
  files.UseAcquisitionFile();
  return files.acquisition_ahead().Record(files.third(), n).first<kAcquisitionRecordLength>();
}

void ReserveEntryRecords(CatalogueFiles& files, float entry_no, int level_code) {
  const std::uint32_t n = RecordNumberOf(entry_no);
  // A throw from a later Reserve leaves the earlier files' space taken; GiveBackEntryRecordSpace
  // with the same level code covers the same files. Level code 3, for example, reserves in the
  // DataFile and DetailFile and leaves channel 3 alone.
  files.data().Reserve(n);
  if (UsesDetailFile(level_code)) files.detail().Reserve(n);
  if (UsesAcquisitionFile(level_code)) {
    files.UseAcquisitionFile();
    files.third().Reserve(n);
  }
}

void GiveBackEntryRecordSpace(CatalogueFiles& files, int level_code) {
  files.data().GiveBackReserved();
  if (UsesDetailFile(level_code)) files.detail().GiveBackReserved();
  if (UsesAcquisitionFile(level_code)) {
    files.UseAcquisitionFile();
    files.third().GiveBackReserved();
  }
}

void ReserveEntryRecordsAhead(CatalogueFiles& files, int level_code) {
  files.data().ReserveAhead();
  if (UsesDetailFile(level_code)) files.detail().ReserveAhead();
  if (UsesAcquisitionFile(level_code)) {
    files.UseAcquisitionFile();
    files.third().ReserveAhead();
  }
}

}  // namespace catalogue
