#include "utility/label_records.h"

#include <array>

#include "catalogue/files/encodings.h"

namespace utility {
namespace {

constexpr std::uint32_t kNoteRecord = 2;
constexpr std::uint32_t kMiscRecord = 3;
constexpr std::uint32_t kFirstDetailLabelRecord = 7;
constexpr std::uint32_t kLastLabelRecord = kFirstDetailLabelRecord + 8;

// The records that hold labels, from kNoteRecord to kLastLabelRecord, read
// and written together so that the labels change in one write.
class LabelRecords {
 public:
  explicit LabelRecords(catalogue::CatalogueFiles& files) : files_(files) {
    files_.third().ReadRecords(kNoteRecord, bytes_);
  }
  void Put(std::uint32_t record_no, std::size_t offset, std::size_t width, std::string_view text) {
    const std::size_t at = (record_no - kNoteRecord) * catalogue::kControlRecordLength + offset;
    catalogue::PutText(std::span(bytes_).subspan(at, width), text);
  }
  void Write() { files_.third().WriteRecords(kNoteRecord, bytes_); }

 private:
  catalogue::CatalogueFiles& files_;
  std::array<std::uint8_t, (kLastLabelRecord - kNoteRecord + 1) * catalogue::kControlRecordLength> bytes_{};
};

}  // namespace

int LabelWidth(int label) {
  if (label == 1) return 4;
  if (label == kLabelCount) return 8;
  // The table starts at label 2, so label 2 reads entry 0 and label 10 entry 8.
  return catalogue::kLabelWidths[static_cast<std::size_t>(label - 2)];
}

std::string StoredLabel(int label, std::string_view text) {
  std::string stored(text.substr(0, std::min<std::size_t>(text.size(), LabelWidth(label))));
  stored.resize(static_cast<std::size_t>(LabelWidth(label)), ' ');
  // An empty text has become spaces by now, so stored[0] exists.
  if (static_cast<unsigned char>(stored[0]) < 32) stored[0] = ' ';
  return stored;
}

void WriteFieldLabels(catalogue::CatalogueFiles& files, const catalogue::FieldLabels& labels) {
  files.UseControl();
  LabelRecords records(files);
  records.Put(kNoteRecord, 10, 4, StoredLabel(1, labels[0]));
  records.Put(kMiscRecord, 2, 8, StoredLabel(kLabelCount, labels[10]));
  for (int label = 2; label <= 10; ++label) {
    records.Put(kFirstDetailLabelRecord + static_cast<std::uint32_t>(label - 2), 0,
                catalogue::kControlRecordLength,
                StoredLabel(label, labels[static_cast<std::size_t>(label - 1)]));
  }
  // One write inside the file's first sector, on the disk before the
  // screen returns: after a power cut the labels are all old or all new.
  records.Write();
  files.third().Sync();
}

}  // namespace utility
