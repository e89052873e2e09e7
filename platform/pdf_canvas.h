#pragma once
// A PDF document drawn page by page, in points (1/72 inch) from the top
// left corner of the page: texts in a sans-serif face (UTF-8, any glyph the
// face has), filled rectangles and lines. Drawn by cairo into memory; the
// caller writes the bytes where it wants them, through its own file layer.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

  PdfCanvas(double width, double height);
  ~PdfCanvas();
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  double width() const { return width_; }
  double height() const { return height_; }

  // The text with its baseline at y, starting, ending or centred at x.
  void Text(double x, double y, std::string_view utf8, double size, bool bold = false,
            Align align = Align::kLeft, Rgb colour = {});
  double TextWidth(std::string_view utf8, double size, bool bold = false);
  void FillRect(double x, double y, double w, double h, Rgb colour);
  void Line(double x1, double y1, double x2, double y2, double line_width, Rgb colour = {});

  // Ends the page; the next drawing goes onto a new one.
  void NextPage();

  // Ends the document and gives its bytes; nothing may be drawn after.
  // Empty when cairo failed (out of memory).
  std::vector<std::uint8_t> Finish();

 private:
  struct Cairo;
  std::unique_ptr<Cairo> cairo_;
  std::vector<std::uint8_t> bytes_;
  double width_, height_;
};

}  // namespace platform
