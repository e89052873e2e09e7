/*
 * Lays out and draws one catalogue entry as a block on a PDF canvas: a number line, then the
 * pictures at the left and a grid of labelled fields beside them. Cells chooses and wraps the
 * fields, and both Height and Draw build on it with the same column count, so that the room a
 * caller reserves is the room the block takes. Each picture goes through DrawPicture, which puts
 * either the image or its problem in the box. The canvas, setup and money conventions are held by
 * reference and must outlive the schedule.
 */
#include "utility/valuation_schedule.h"

#include <algorithm>
#include <cmath>

#include "catalogue/files/control_file.h"
#include "catalogue/files/numeric_value.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"
#include "utility/valuation_money.h"
#include "utility/valuation_pdf_text.h"

namespace utility {
namespace {

using catalogue::EntryField;

constexpr double kHeaderSize = 9;
constexpr double kLabelSize = 6;
constexpr double kValueSize = 7.5;
constexpr double kHeader = 14;      // the entry's number line
constexpr double kLabelLine = 8;
constexpr double kValueLine = 9;
constexpr double kCellGap = 4;      // under each grid row
constexpr double kBlockGap = 10;    // under each block
constexpr double kGutter = 8;       // between grid columns
// The pictures: the first, then rows of three small ones under it.
constexpr double kPhotoWidth = 162, kPhotoHeight = 122;
// Three small pictures and two gaps, 3 * 48 + 2 * 9, make 162, the width of the large one above
// them.
constexpr double kThumbWidth = 48, kThumbHeight = 36, kThumbGap = 9;
constexpr double kPhotoRoom = kPhotoWidth + 14;  // what the pictures take of the block's width
// Sizes here are in points, 72 to the inch, so a box 48 points wide wants 200 dots.
constexpr double kDotsPerPoint = 300.0 / 72;
constexpr int kJpegQuality = 85;

constexpr platform::Rgb kLabelColour{0.35, 0.35, 0.35};
constexpr platform::Rgb kRuleColour{0.6, 0.6, 0.6};

// The fields the level keeps, in the form's order; the gain or loss is
// shown after the current value.
std::vector<EntryField> FieldsOfLevel(int level) {
  std::vector<EntryField> fields = {EntryField::Classification, EntryField::Type,     EntryField::Manufacturer,
                                    EntryField::ModelNo,        EntryField::SerialNo, EntryField::Note};
  // Each step adds to the one before: 6 fields up to level 2, 15 at levels 3 and 4, and 21 from
  // level 5. The gain or loss hangs on CurrentValue and so needs level 5 as well.
  if (level > 2) {
    fields.insert(fields.end(), {EntryField::CaliberGauge, EntryField::BarrelLength, EntryField::Choke,
                                 EntryField::StockGrip, EntryField::SightType, EntryField::SightMfgr,
                                 EntryField::Comment1, EntryField::Comment2, EntryField::Comment3});
  }
  if (level > 4) {
    fields.insert(fields.end(), {EntryField::PurchFrom, EntryField::Address, EntryField::PurchDate,
                                 EntryField::PurchPrice, EntryField::CurrentValue, EntryField::Misc});
  }
  return fields;
}

int GridColumns(bool pictures) { return pictures ? 4 : 5; }

}  // namespace

// The fields are chosen once, here, while the options are read through the reference at each call.
ReportSchedule::ReportSchedule(platform::PdfCanvas& canvas, const ReportSetup& setup,
                               const platform::MoneyConventions& money, double width)
    : canvas_(canvas), setup_(setup), money_(money), width_(width), fields_(FieldsOfLevel(setup.level)) {}

std::vector<ReportSchedule::Cell> ReportSchedule::Cells(const catalogue::CatalogueEntry& e, bool pictures) const {
  const int columns = GridColumns(pictures);
  const double grid = width_ - (pictures ? kPhotoRoom : 0);
  // Draw works out the same width and must stay in step, or lines wrapped here would not fit its
  // columns. For a width of 500 with pictures, (500 - 176 - 3 * 8) / 4 gives 75.
  const double cell_width = (grid - (columns - 1) * kGutter) / columns;
  const double price = catalogue::NumericValue(e[EntryField::PurchPrice]);
  const double value = catalogue::NumericValue(e[EntryField::CurrentValue]);
  std::vector<Cell> cells;
  const auto add = [&](std::string label, const std::string& text) {
    cells.push_back({std::move(label), WrapText(canvas_, text, cell_width, kValueSize)});
  };
  for (EntryField f : fields_) {
    std::string text = DisplayText(e[f]);
    const bool amount = f == EntryField::PurchPrice || f == EntryField::CurrentValue;
    // An empty amount stays, as its figure goes into the gain or loss.
    if (text.empty() && !amount) continue;  // an empty field tells the reader nothing
    // Five asterisks whatever the length, so that not even the number of characters shows.
    if (f == EntryField::SerialNo && !setup_.options.serial_numbers && !text.empty()) text = "*****";
    if (f == EntryField::PurchPrice) text = MoneyText(price, money_);
    if (f == EntryField::CurrentValue) text = MoneyText(value, money_);
    add(FieldName(f, setup_.labels), text);
    if (f == EntryField::CurrentValue) add("GAIN OR LOSS", MoneyText(value - price, money_));
  }
  return cells;
}

double ReportSchedule::GridHeight(const std::vector<Cell>& cells, int columns) const {
  double height = 0;
  for (std::size_t row = 0; row < cells.size(); row += static_cast<std::size_t>(columns)) {
    // A row is as high as its tallest cell and has at least one value line. A row whose longest
    // text wraps to three lines takes 8 + 3 * 9 + 4, or 39 points.
    std::size_t lines = 1;
    for (std::size_t i = row; i < std::min(cells.size(), row + static_cast<std::size_t>(columns)); ++i) {
      lines = std::max(lines, cells[i].lines.size());
    }
    height += kLabelLine + static_cast<double>(lines) * kValueLine + kCellGap;
  }
  return height;
}

double ReportSchedule::PicturesHeight(std::size_t pictures) const {
  // Must come first: with no pictures the subtraction below would wrap round in the unsigned type.
  if (pictures == 0) return 0;
  const std::size_t small = std::min(pictures, kShownPictures) - 1;
  const double rows = std::ceil(static_cast<double>(small) / 3);
  // Five pictures leave four small ones in two rows: 122 + 2 * 40.5 + 4.5 gives 207.5.
  double height = kPhotoHeight + rows * (kThumbHeight + kThumbGap / 2) + kThumbGap / 2;
  if (pictures > kShownPictures) height += kValueLine;  // "AND n MORE"
  return height;
}

double ReportSchedule::Height(const catalogue::CatalogueEntry& e, std::size_t pictures) const {
  const bool with = pictures > 0;
  // Grid and pictures stand side by side, so the higher of the two counts.
  return kHeader + std::max(GridHeight(Cells(e, with), GridColumns(with)), PicturesHeight(pictures)) + kBlockGap;
}

void ReportSchedule::DrawPicture(double x, double y, double w, double h, const PhotoFile& file,
                                 std::vector<std::string>* problems) const {
  const std::string shown = PhotoFolderName(setup_.catalogue_name) + "/" + file.name;
  const FileBytes read = ReadUserFile(*setup_.names, setup_.photo_folder_host + "/" + file.name);
  std::string problem = read.problem;
  if (problem.empty()) {
    const int want_w = static_cast<int>(std::ceil(w * kDotsPerPoint));
    const int want_h = static_cast<int>(std::ceil(h * kDotsPerPoint));
    platform::DecodedPicture decoded = platform::DecodePicture(read.bytes, want_w, want_h);
    if (decoded.picture) {
      platform::Picture p = platform::ScalePicture(*decoded.picture, want_w, want_h);
      // Frees the decoded picture before the encoding, so that only the scaled one is still held.
      decoded.picture.reset();
      p.jpeg = platform::EncodeJpeg(p, kJpegQuality);
      // Its shape kept, centred in the box.
      const double by = std::min(w / p.width, h / p.height);
      // The smaller factor makes both sides fit: 600 by 300 in the box of 162 by 122 is drawn 162
      // by 81, with 20.5 points free above and below.
      const double pw = p.width * by, ph = p.height * by;
      canvas_.Image(x + (w - pw) / 2, y + (h - ph) / 2, pw, ph, p);
      return;
    }
    problem = decoded.problem;
  }
  // Reached when the reading or the decoding failed. The list pointer must not be null.
  problems->push_back(shown + ": " + problem);
  canvas_.StrokeRect(x, y, w, h, 0.5, kRuleColour);
  double at = y + kLabelLine;
  for (const std::string& line : WrapText(canvas_, file.name + ": " + problem, w - 4, kLabelSize)) {
    if (at > y + h - 2) break;  // the problem is in the list the command prints, whole
    canvas_.Text(x + 2, at, line, kLabelSize, false, platform::PdfCanvas::Align::kLeft, kLabelColour);
    at += kLabelLine;
  }
}

void ReportSchedule::Draw(double left, double y, const catalogue::CatalogueEntry& e,
                          const std::vector<PhotoFile>& pictures, std::vector<std::string>* problems) const {
  const bool with = !pictures.empty();
  canvas_.Line(left, y, left + width_, y, 0.5, kRuleColour);
  // The number is compared and stored as a float; without the cast it would print as 12.000000.
  canvas_.Text(left, y + kHeader - 3, "ENTRY " + std::to_string(static_cast<std::uint32_t>(e.number)),
               kHeaderSize, true);
  const double top = y + kHeader;
  if (with) {
    DrawPicture(left, top, kPhotoWidth, kPhotoHeight, pictures[0], problems);
    const std::size_t shown = std::min(pictures.size(), kShownPictures);
    for (std::size_t i = 1; i < shown; ++i) {
      // Picture 0 is the large one, so the small ones count from 1: i = 5 goes to row 1, column 1.
      const std::size_t row = (i - 1) / 3, column = (i - 1) % 3;
      DrawPicture(left + static_cast<double>(column) * (kThumbWidth + kThumbGap),
                  top + kPhotoHeight + kThumbGap / 2 + static_cast<double>(row) * (kThumbHeight + kThumbGap / 2),
                  kThumbWidth, kThumbHeight, pictures[i], problems);
    }
    if (pictures.size() > kShownPictures) {
      canvas_.Text(left, top + PicturesHeight(pictures.size()) - 2,
                   "AND " + std::to_string(pictures.size() - kShownPictures) + " MORE IN " +
                       PhotoFolderName(setup_.catalogue_name),
                   kLabelSize, false, platform::PdfCanvas::Align::kLeft, kLabelColour);
    }
  }
  const int columns = GridColumns(with);
  const double grid_left = left + (with ? kPhotoRoom : 0);
  const double cell_width = (width_ - (with ? kPhotoRoom : 0) - (columns - 1) * kGutter) / columns;
  const std::vector<Cell> cells = Cells(e, with);
  double row_top = top;
  for (std::size_t row = 0; row < cells.size(); row += static_cast<std::size_t>(columns)) {
    std::size_t lines = 1;
    for (std::size_t i = row; i < std::min(cells.size(), row + static_cast<std::size_t>(columns)); ++i) {
      const Cell& c = cells[i];
      const double x = grid_left + static_cast<double>(i - row) * (cell_width + kGutter);
      canvas_.Text(x, row_top + kLabelLine - 2, c.label, kLabelSize, true, platform::PdfCanvas::Align::kLeft,
                   kLabelColour);
      double at = row_top + kLabelLine + kValueLine - 2;
      for (const std::string& line : c.lines) {
        canvas_.Text(x, at, line, kValueSize);
        at += kValueLine;
      }
      lines = std::max(lines, c.lines.size());
    }
    // The same step as in GridHeight; if the two differ, blocks run into each other or leave gaps.
    row_top += kLabelLine + static_cast<double>(lines) * kValueLine + kCellGap;
  }
}

}  // namespace utility
