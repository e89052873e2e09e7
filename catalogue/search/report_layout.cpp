/*
 * Builds the text of a report as strings and leaves writing them, and their line ends, to others.
 * The criteria heading and the full entry are each made in three parts, general, detail and
 * acquisition, returned as vectors whose order is the order on paper. Criteria go in exactly as
 * typed, while entry fields pass through Text and labels through Label first. Nothing is kept
 * between calls, so each result depends on the arguments alone.
 */
#include "catalogue/search/report_layout.h"

#include "catalogue/console/masks.h"

namespace catalogue {
namespace {

using F = EntryField;

// A field's text at its stored width: a text shorter than the field (one
// that was never loaded) is padded, so every line keeps its layout.
std::string Text(const CatalogueEntry& entry, EntryField f) {
  std::string t = entry[f];
  // The resize also cuts a text longer than its field, so a column after it never shifts.
  t.resize(static_cast<std::size_t>(FieldWidth(f)), ' ');
  return t;
}

// The result refers into the caller's array and is not padded; the order of EntryField must match
// that of CriterionTexts.
const std::string& Criterion(const CriterionTexts& c, EntryField f) {
  return c[static_cast<std::size_t>(f)];
}

// Label k (1 to 11) of the FieldLabels, its bytes below 32 written as
// spaces, as those of the entry texts are: a line end, form feed or bell
// stored in the control file would break the report's lines and pages.
std::string Label(const FieldLabels& labels, int k) {
  // Works on a copy, so the stored label keeps its bytes. Label 1 is at index 0; a k of 0 would
  // wrap to a huge index.
  std::string text = labels[static_cast<std::size_t>(k - 1)];
  for (char& c : text) {
    // Without the cast, CP437 letters would be blanked where char is signed: \xE1 is 225 unsigned
    // but -31 signed, which is below 32.
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return text;
}

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

}  // namespace

std::vector<std::string> HeadingGeneralLines(const CriterionTexts& c, const FieldLabels& labels,
                                             Destination to) {
  return {
      "LISTING OF GUNS THAT MATCH THE FOLLOWING:",
      to == Destination::kPrinter ? "" : " ",
      "  CLASSIFICATION: " + Criterion(c, F::Classification),
      "            TYPE: " + Criterion(c, F::Type),
      "    MANUFACTURER: " + Criterion(c, F::Manufacturer),
      "    MODEL NUMBER: " + Criterion(c, F::ModelNo),
      Spaces(12) + Label(labels, 1) + ": " + Criterion(c, F::Note),
      "   SERIAL NUMBER: " + Criterion(c, F::SerialNo),
  };
}

// Labels are not padded, so a colon reaches column 17 like the fixed captions only when indent and
// label fill 16 characters: 3 + 13, 11 + 5, 6 + 10 or 9 + 7.
std::vector<std::string> HeadingDetailLines(const CriterionTexts& c, const FieldLabels& labels) {
  return {
      Spaces(3) + Label(labels, 2) + ": " + Criterion(c, F::CaliberGauge),
      Spaces(3) + Label(labels, 3) + ": " + Criterion(c, F::BarrelLength),
      Spaces(11) + Label(labels, 4) + ": " + Criterion(c, F::Choke),
      Spaces(6) + Label(labels, 5) + ": " + Criterion(c, F::StockGrip),
      Spaces(6) + Label(labels, 6) + ": " + Criterion(c, F::SightType),
      Spaces(6) + Label(labels, 7) + ": " + Criterion(c, F::SightMfgr),
      Spaces(9) + Label(labels, 8) + ": " + Criterion(c, F::Comment1),
      Spaces(9) + Label(labels, 9) + ": " + Criterion(c, F::Comment2),
      Spaces(9) + Label(labels, 10) + ": " + Criterion(c, F::Comment3),
  };
}

std::vector<std::string> HeadingAcquisitionLines(const CriterionTexts& c,
                                                 const FieldLabels& labels) {
  return {
      "  PURCHASED FROM: " + Criterion(c, F::PurchFrom),
      "         ADDRESS: " + Criterion(c, F::Address),
      "   PURCHASE DATE: " + Criterion(c, F::PurchDate),
      "  PURCHASE PRICE: " + Criterion(c, F::PurchPrice),
      "   CURRENT VALUE: " + Criterion(c, F::CurrentValue),
      Spaces(8) + Label(labels, 11) + ": " + Criterion(c, F::Misc),
  };
}

std::string OneLineEntry(const CatalogueEntry& e) {
  // The columns line up from entry to entry only because Text gives each field its full width.
  return Text(e, F::Type) + " " + Text(e, F::Manufacturer) + " " + Text(e, F::Classification);
}

std::vector<std::string> FullEntryGeneralLines(const CatalogueEntry& e) {
  // The entry number is not padded, so a longer one moves the classification and type to the
  // right.
  return {
      "  ENTRY #: " + console::PlainNumber(e.number) + "    CLASSIFICATION: " +
          Text(e, F::Classification) + "    TYPE: " + Text(e, F::Type),
      "    MANUFACTURER: " + Text(e, F::Manufacturer),
      "    MODEL #: " + Text(e, F::ModelNo),
      // The form's label 1 is not used here: the report always says NOTE.
      "    NOTE: " + Text(e, F::Note),
      "    SERIAL #: " + Text(e, F::SerialNo),
  };
}

std::vector<std::string> FullEntryDetailLines(const CatalogueEntry& e, const FieldLabels& labels,
                                              Destination to) {
  std::size_t gap = to == Destination::kPrinter ? 11 : 12;
  auto line = [&](int label, EntryField f) { return Spaces(6) + Label(labels, label) + ": " + Text(e, f); };
  // Nine fields make eight lines, as the barrel length shares the first with the caliber.
  return {
      line(2, F::CaliberGauge) + Spaces(gap) + Label(labels, 3) + ": " + Text(e, F::BarrelLength),
      line(4, F::Choke),
      line(5, F::StockGrip),
      line(6, F::SightType),
      line(7, F::SightMfgr),
      line(8, F::Comment1),
      line(9, F::Comment2),
      line(10, F::Comment3),
  };
}

std::vector<std::string> FullEntryAcquisitionLines(const CatalogueEntry& e,
                                                   const FieldLabels& labels) {
  return {
      "        PURCHASED FROM: " + Text(e, F::PurchFrom),
      "        ADDRESS: " + Text(e, F::Address),
      "        PURCHASE DATE: " + Text(e, F::PurchDate),
      "        PURCHASE PRICE: " + Text(e, F::PurchPrice),
      "        CURRENT VALUE: " + Text(e, F::CurrentValue),
      Spaces(8) + Label(labels, 11) + ": " + Text(e, F::Misc),
  };
}

// The page tests count full entries by this line, so its length must change in both places.
std::string EntryDashLine() { return std::string(79, '-'); }

}  // namespace catalogue
