/*
 * Draws text, rectangles and lines through cairo and gathers the PDF in memory. The constructor
 * ties a cairo PDF surface to bytes_ by way of Append, which cairo calls whenever it has output
 * ready. Drawing calls share one cairo context, so each sets the colour it needs, while the font
 * is remembered between calls. Finish() makes cairo write out the rest and hands the bytes over.
 * The paper functions stand apart from the canvas and turn locale settings into a page size.
 */
#include "platform/pdf_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

// fontconfig, which cairo finds its fonts through, keeps its configuration
// and caches for the life of the process; the leak checker of sanitizer
// builds is told so, for every program and test that draws a PDF.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace platform {

// Keeps the cairo types out of the header. The remembered font must match the context's, so fonts
// are to be changed through UseFont alone; size starts at 0, which makes the first real size
// select a face.
struct PdfCanvas::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  double size = 0;  // the font selected last
  bool bold = false;

  void UseFont(double new_size, bool new_bold) {
    if (new_size == size && new_bold == bold) return;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           new_bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, new_size);
    size = new_size;
    bold = new_bold;
  }
};

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The territory of a locale name, "US" of "en_US.UTF-8".
std::string_view Territory(std::string_view locale) {
  const std::size_t under = locale.find('_');
  // A name without a territory, such as "C.UTF-8" or "USA", gives an empty view, which matches no
  // entry of the Letter list.
  if (under == std::string_view::npos) return {};
  std::string_view t = locale.substr(under + 1);
  // With neither mark present find_first_of gives npos and the whole rest is kept: "fr_CA" gives
  // "CA".
  return t.substr(0, t.find_first_of(".@"));
}

}  // namespace

Paper PaperOfLocale(std::string_view lc_all, std::string_view lc_paper, std::string_view lang) {
  // An empty value counts as unset. The first one set decides alone, even without a territory: "C"
  // in lc_all with "en_US" in lang gives A4.
  const std::string_view locale = !lc_all.empty() ? lc_all : !lc_paper.empty() ? lc_paper : lang;
  static constexpr std::string_view kLetter[] = {"US", "CA", "MX", "PH", "CL", "CO", "CR", "DO",
                                                 "GT", "NI", "PA", "PR", "SV", "VE"};
  const std::string_view t = Territory(locale);
  return std::find(std::begin(kLetter), std::end(kLetter), t) != std::end(kLetter) ? Paper::kLetter
                                                                                   : Paper::kA4;
}

Paper PaperOfEnvironment() {
  const auto value = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string_view(v == nullptr ? "" : v);
  };
  return PaperOfLocale(value("LC_ALL"), value("LC_PAPER"), value("LANG"));
}

PageSize SizeOf(Paper paper) {
  // Letter is 8.5 by 11 inches, so 8.5 * 72 = 612 and 11 * 72 = 792. A4 is 210 by 297 mm: 210 /
  // 25.4 * 72 = 595.276.
  return paper == Paper::kLetter ? PageSize{612, 792} : PageSize{595.276, 841.89};
}

PdfCanvas::PdfCanvas(double width, double height)
    : cairo_(std::make_unique<Cairo>()), width_(width), height_(height) {
  // cairo keeps the address of bytes_ for as long as the surface lives, so the canvas must stay
  // where it is; its copy operations are deleted.
  cairo_->surface = cairo_pdf_surface_create_for_stream(Append, &bytes_, width, height);
  cairo_->cr = cairo_create(cairo_->surface);
}

PdfCanvas::~PdfCanvas() {
  // Runs before the members are destroyed, so bytes_ is still there if cairo writes the end of an
  // unfinished document now.
  cairo_destroy(cairo_->cr);
  cairo_surface_destroy(cairo_->surface);
}

void PdfCanvas::Text(double x, double y, std::string_view utf8, double size, bool bold,
                     Align align, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  // cairo wants a text ended by a zero byte, which a string_view does not promise.
  const std::string text(utf8);
  cairo_->UseFont(size, bold);
  if (align != Align::kLeft) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Moves the start left by the text's advance, or half of it. With x = 500 and an advance of
    // 40, right-aligned text starts at 460 and centred text at 480. The font has to be selected
    // before this measurement.
    x -= align == Align::kRight ? e.x_advance : e.x_advance / 2;
  }
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Measures the same advance that Text() aligns by, so a layout worked out from it agrees with the
// drawing. It may change the selected font but draws nothing.
double PdfCanvas::TextWidth(std::string_view utf8, double size, bool bold) {
  const std::string text(utf8);
  cairo_->UseFont(size, bold);
  cairo_text_extents_t e;
  cairo_text_extents(cairo_->cr, text.c_str(), &e);
  return e.x_advance;
}

void PdfCanvas::FillRect(double x, double y, double w, double h, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The stroke lies centred on the line between the points, half of line_width to each side.
void PdfCanvas::Line(double x1, double y1, double x2, double y2, double line_width, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_set_line_width(cr, line_width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

void PdfCanvas::NextPage() { cairo_show_page(cairo_->cr); }

std::vector<std::uint8_t> PdfCanvas::Finish() {
  // Must come before bytes_ is taken: the closing parts of a PDF are written only when the surface
  // is finished.
  cairo_surface_finish(cairo_->surface);
  if (cairo_surface_status(cairo_->surface) != CAIRO_STATUS_SUCCESS) return {};
  return std::move(bytes_);
}

}  // namespace platform
