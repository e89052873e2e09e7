#pragma once
// The schedule of items in the PDF report: one block per stored entry, in
// number order, that an insurer or the police can identify the piece by:
// its first photograph large and up to nine more small below it, and every
// field the catalogue's level keeps under its label (general, detail and
// purchase fields, the note and the comments, the serial number unless it
// is masked), with the purchase price, current value and gain or loss in
// the reader's currency; fields left empty are left out. A block's height follows from its texts and the
// number of its pictures alone, so that the pages can be counted before
// any picture is read; a picture that cannot be read keeps its place, with
// its problem written in it.
//
// Pictures are drawn at no more than 300 dots per inch of their printed
// size, as JPEG, so that a document of many photographs stays small.

#include <string>
#include <vector>

#include "catalogue/files/entry_records.h"
#include "platform/locale_conventions.h"
#include "platform/pdf_canvas.h"
#include "utility/photo_folder.h"
#include "utility/valuation_report.h"

namespace utility {

class ReportSchedule {
 public:
  static constexpr std::size_t kShownPictures = 10;

  ReportSchedule(platform::PdfCanvas& canvas, const ReportSetup& setup, const platform::MoneyConventions& money,
                 double width);

  // The block of the entry with these pictures (none when pictures are
  // left out).
  double Height(const catalogue::CatalogueEntry& e, std::size_t pictures) const;
  // Draws it with its top at y; a picture that cannot be read adds its
  // problem to `problems` ("GUNS.PIC/12.jpg: damaged JPEG data").
  void Draw(double left, double y, const catalogue::CatalogueEntry& e, const std::vector<PhotoFile>& pictures,
            std::vector<std::string>* problems) const;

 private:
  struct Cell {
    std::string label;
    std::vector<std::string> lines;
  };
  std::vector<Cell> Cells(const catalogue::CatalogueEntry& e, bool pictures) const;
  double GridHeight(const std::vector<Cell>& cells, int columns) const;
  double PicturesHeight(std::size_t pictures) const;
  void DrawPicture(double x, double y, double w, double h, const PhotoFile& file,
                   std::vector<std::string>* problems) const;

  platform::PdfCanvas& canvas_;
  const ReportSetup& setup_;
  const platform::MoneyConventions& money_;
  double width_;
  std::vector<catalogue::EntryField> fields_;
};

}  // namespace utility
