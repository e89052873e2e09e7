/*
 * Builds an entry's records from its texts and writes them, for a new entry after joining it to
 * the chain. Both WriteEntryRecords overloads go through one template, which fixes the order of
 * the files and reports each step after its write returns. WriteNewEntry first has ExtendChain
 * change the old tail's record and the control file, then puts the returned links into the new
 * record.
 */
#include "catalogue/files/entry_writer.h"

#include <array>

#include "catalogue/files/control_file.h"
#include "catalogue/files/encodings.h"

namespace catalogue {
namespace {

void Report(const EntryStepDone& done, EntryStep step) {
  // Callers may pass no callback, and calling an empty std::function would throw.
  if (done) done(step);
}

// The records in order, each file asked for only when its record is
// written.
template <typename DetailFile, typename AcquisitionFile>
void WriteInOrder(platform::RecordFile& data, DetailFile detail, AcquisitionFile acquisition,
                  float entry_no, const EntryRecords& records, const EntryStepDone& done) {
  // Converted once ahead of the first write, so a bad number leaves all the files untouched.
  const std::uint32_t n = RecordNumberOf(entry_no);
  data.Write(n, EncodeEntryRecord(records.entry));
  Report(done, EntryStep::kEntryRecord);
  if (records.detail) {
    detail().Write(n, EncodeDetailRecord(*records.detail));
    Report(done, EntryStep::kDetailRecord);
  }
  if (records.acquisition) {
    const AcquisitionBytes bytes = EncodeAcquisitionRecord(*records.acquisition);
    acquisition().Write(n, bytes);
    Report(done, EntryStep::kAcquisitionRecord);
  }
}

}  // namespace

EntryRecords RecordsOfEntry(const CatalogueEntry& texts, bool with_detail, bool with_acquisition,
                            const EntryRecord& base) {
  EntryRecords records{.entry = base, .detail = {}, .acquisition = {}};
  PutGeneralFields(texts, &records.entry);
  // Set after the base is copied, so the status in the texts wins over the one stored in base.
  records.entry.status = texts.status;
  if (with_detail) {
    DetailRecord& d = records.detail.emplace();
    PutDetailFields(texts, &d);
    d.in_use = kRecordInUse;
  }
  if (with_acquisition) {
    AcquisitionRecord& a = records.acquisition.emplace();
    PutAcquisitionFields(texts, &a);
    a.in_use = kRecordInUse;
  }
  return records;
}

void WriteEntryRecords(CatalogueFiles& files, float entry_no, const EntryRecords& records,
                       const EntryStepDone& done) {
  // The lambdas put off choosing a file until its record is due, so an entry without an
  // AcquisitionRecord never disturbs channel 3.
  WriteInOrder(
      files.data(), [&]() -> platform::RecordFile& { return files.detail(); },
      [&]() -> platform::RecordFile& {
        files.UseAcquisitionFile();
        return files.third();
      },
      entry_no, records, done);
}

void WriteEntryRecords(platform::RecordFile& data, platform::RecordFile* detail,
                       platform::RecordFile* acquisition, float entry_no,
                       const EntryRecords& records, const EntryStepDone& done) {
  // Each pointer is dereferenced only when its record is present, so it may be null otherwise.
  WriteInOrder(
      data, [&]() -> platform::RecordFile& { return *detail; },
      [&]() -> platform::RecordFile& { return *acquisition; }, entry_no, records, done);
}

ChainLinks ChainLinksOf(float previous, float entry_no, std::optional<float> following) {
  // Entry 5 made after 2 gets links 2 and 5; given a following entry 3, it gets 2 and 3.
  return ChainLinks{.prev_link = previous, .next_link = following.value_or(entry_no)};
}

void LinkOnTo(platform::RecordFile& data, float chain_tail, float next) {
  // Called only for its throw; the result is not needed.
  RecordNumberOf(next);  // both numbers are checked before the write
  const std::uint32_t t = RecordNumberOf(chain_tail);
  std::array<std::uint8_t, kNextLinkSlot.width> link;
  PutSingle(link, next);
  data.WritePart(t, kNextLinkSlot.offset, link);
}

ChainLinks ExtendChain(CatalogueFiles& files, float new_entry_no, float chain_tail) {
  // If the control write then fails, the old tail already names the new entry while the control
  // file still names the old tail. Saving again from that same tail simply overwrites the link.
  LinkOnTo(files.data(), chain_tail, new_entry_no);
  WriteChainTail(files, new_entry_no);
  return ChainLinksOf(chain_tail, new_entry_no);
}

void WriteNewEntry(CatalogueFiles& files, float entry_no, float chain_tail, EntryRecords records,
                   const EntryStepDone& done) {
  // With tail 1, saving entry 2 sets record 1's NextLink to 2, the stored tail to 2, and record
  // 2's links to 1 and 2. Links already in `records` are replaced, in this function's own copy.
  const ChainLinks links = ExtendChain(files, entry_no, chain_tail);
  Report(done, EntryStep::kChain);
  records.entry.prev_link = links.prev_link;
  records.entry.next_link = links.next_link;
  WriteEntryRecords(files, entry_no, records, done);
}

}  // namespace catalogue
