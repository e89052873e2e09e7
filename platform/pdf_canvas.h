#pragma once
// A PDF document drawn page by page, in points (1/72 inch) from the top
// left corner of the page: texts in a sans-serif face (UTF-8, any glyph the
// face has), filled rectangles, lines and pictures. Drawn by cairo, the
// document's bytes handed to the caller's writer as cairo makes them, page
// by page, so that no document is held whole.
//
// Texts are gathered per style (size, weight, colour) and drawn when the
// page ends, over the page's rectangles, lines and pictures, each style's
// texts in one call: a call of the drawing library costs about as much as
// twenty glyphs, and a page of a table holds hundreds of texts. Widths are
// measured from a table of each glyph's advance, without the library. A
// page is drawn on a second thread while the next one is gathered; the
// writer is called from the caller's thread only, by NextPage and Finish.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace platform {

enum class Paper { kA4, kLetter };

// Letter where the locale's territory uses it (the United States, Canada,
// Mexico and other countries of the Americas, the Philippines), else A4.
// The first of LC_ALL, LC_PAPER and LANG that is set decides, as the C
// library takes them; none set gives A4.
Paper PaperOfLocale(std::string_view lc_all, std::string_view lc_paper, std::string_view lang);
// From the process's environment.
Paper PaperOfEnvironment();

struct PageSize {
  double width, height;  // in points, portrait
};
PageSize SizeOf(Paper paper);

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 to 1
};

class PdfCanvas {
 public:
  enum class Align { kLeft, kRight, kCentre };
  // Takes the document's bytes; throws to fail the drawing (the exception
  // is thrown again from the call that drew).
  using Writer = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

  struct Metadata {
    std::string title, author, subject, creator;
    std::string created;  // "2027-01-04T10:30:00"
  };

  PdfCanvas(double width, double height, Writer write);
  ~PdfCanvas();
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  double width() const { return width_; }
  double height() const { return height_; }

  void SetMetadata(const Metadata& m);

  // The text with its baseline at y, starting, ending or centred at x.
  void Text(double x, double y, std::string_view utf8, double size, bool bold = false,
            Align align = Align::kLeft, Rgb colour = {});
  double TextWidth(std::string_view utf8, double size, bool bold = false);
  void FillRect(double x, double y, double w, double h, Rgb colour);
  void StrokeRect(double x, double y, double w, double h, double line_width, Rgb colour = {});
  void Line(double x1, double y1, double x2, double y2, double line_width, Rgb colour = {});
  // The picture drawn into the box (its pixels stretched to it); its JPEG
  // bytes, when it has them, go into the document as they are.
  void Image(double x, double y, double w, double h, const Picture& picture);

  // Ends the page; the next drawing goes onto a new one. Throws DosError
  // (the writer's failure, or cairo's).
  void NextPage();

  // Ends the document; nothing may be drawn after. Throws as NextPage.
  void Finish();

 private:
  struct Cairo;
  // Writes cairo's bytes so far; throws what the writer or cairo failed with.
  void ThrowIfFailed();
  std::unique_ptr<Cairo> cairo_;
  double width_, height_;
};

}  // namespace platform
