/*
 * Fits the field labels to their fixed widths and writes them into records of the control file.
 * WriteFieldLabels selects that file first, then passes each label through StoredLabel and
 * RewriteField, one record at a time; a failure part way leaves the earlier labels written.
 */
#include "utility/label_records.h"

#include <array>

#include "catalogue/files/encodings.h"

namespace utility {
namespace {

using ControlRecord = std::array<std::uint8_t, catalogue::kControlRecordLength>;

constexpr std::uint32_t kNoteRecord = 2;
constexpr std::uint32_t kMiscRecord = 3;
constexpr std::uint32_t kFirstDetailLabelRecord = 7;

void RewriteField(catalogue::CatalogueFiles& files, std::uint32_t record_no, std::size_t offset,
                  std::size_t width, std::string_view text) {
  ControlRecord record{};
  files.third().Read(record_no, record);
  catalogue::PutText(std::span(record).subspan(offset, width), text);
  files.third().Write(record_no, record);
}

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
  RewriteField(files, kNoteRecord, 10, 4, StoredLabel(1, labels[0]));
  RewriteField(files, kMiscRecord, 2, 8, StoredLabel(kLabelCount, labels[10]));
  for (int label = 2; label <= 10; ++label) {
    // Label 2 goes to record 7 and label 10 to record 15.
    RewriteField(files, kFirstDetailLabelRecord + static_cast<std::uint32_t>(label - 2), 0,
                 catalogue::kControlRecordLength,
                 StoredLabel(label, labels[static_cast<std::size_t>(label - 1)]));
  }
}

}  // namespace utility
