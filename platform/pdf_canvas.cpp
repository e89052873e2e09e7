#include "platform/pdf_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/cairo_picture.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"

// fontconfig, which cairo finds its fonts through, keeps its configuration
// and caches for the life of the process, and the C library's newlocale
// does not free the list of folders it makes of LOCPATH (which the tests
// set to reach the locales they make); the leak checker of sanitizer
// builds is told so, for every program and test that draws a PDF.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}

namespace platform {
namespace {

struct Glyph {
  unsigned long index = 0;
  double advance = 0;
};

// One size and weight of the face: its glyphs and their advances, looked
// up once each.
struct Face {
  double size;
  bool bold;
  cairo_scaled_font_t* font;
  std::array<Glyph, 256> low{};  // code points below 256
  std::array<bool, 256> known{};
  std::unordered_map<char32_t, Glyph> high;

  const Glyph& Of(char32_t c) {
    if (c >= 0x10000) c = 0xFFFD;  // beyond what the face and AppendUtf8 take
    if (c < 256 && known[c]) return low[c];
    if (c >= 256) {
      const auto at = high.find(c);
      if (at != high.end()) return at->second;
    }
    Glyph g;
    std::string utf8;
    AppendUtf8(c, &utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
      g.index = glyphs[0].index;
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(font, glyphs, 1, &e);
      g.advance = e.x_advance;
    }
    cairo_glyph_free(glyphs);
    if (c < 256) {
      known[c] = true;
      return low[c] = g;
    }
    return high[c] = g;
  }

};

// The texts of one style gathered on the page.
struct Run {
  Face* face;
  Rgb colour;
  std::vector<cairo_glyph_t> glyphs;
};

}  // namespace

struct PdfCanvas::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_options_t* options = nullptr;
  Writer write;
  std::exception_ptr failure;  // what the writer threw
  std::vector<std::unique_ptr<Face>> faces;
  std::vector<Run> runs;  // in the order of their first text
  std::u32string points;  // scratch

  Face& FaceOf(double size, bool bold) {
    for (const auto& f : faces) {
      if (f->size == size && f->bold == bold) return *f;
    }
    cairo_font_face_t* toy = cairo_toy_font_face_create(
        "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t font_matrix, ctm;
    cairo_matrix_init_scale(&font_matrix, size, size);
    cairo_matrix_init_identity(&ctm);
    auto face = std::make_unique<Face>();
    face->size = size;
    face->bold = bold;
    face->font = cairo_scaled_font_create(toy, &font_matrix, &ctm, options);
    cairo_font_face_destroy(toy);
    faces.push_back(std::move(face));
    return *faces.back();
  }

  Run& RunOf(Face& face, Rgb colour) {
    for (Run& r : runs) {
      if (r.face == &face && r.colour.r == colour.r && r.colour.g == colour.g && r.colour.b == colour.b) return r;
    }
    runs.push_back({&face, colour, {}});
    return runs.back();
  }
};

namespace {

// The territory of a locale name, "US" of "en_US.UTF-8".
std::string_view Territory(std::string_view locale) {
  const std::size_t under = locale.find('_');
  if (under == std::string_view::npos) return {};
  std::string_view t = locale.substr(under + 1);
  return t.substr(0, t.find_first_of(".@"));
}

}  // namespace

Paper PaperOfLocale(std::string_view lc_all, std::string_view lc_paper, std::string_view lang) {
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
  return paper == Paper::kLetter ? PageSize{612, 792} : PageSize{595.276, 841.89};
}

PdfCanvas::PdfCanvas(double width, double height, Writer write)
    : cairo_(std::make_unique<Cairo>()), width_(width), height_(height) {
  cairo_->write = std::move(write);
  // The writer's exception cannot pass through cairo: it is kept, cairo is
  // told the write failed, and the drawing call throws it again.
  const cairo_write_func_t take = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* c = static_cast<Cairo*>(closure);
    if (c->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
      c->write(data, length);
    } catch (...) {
      c->failure = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_->surface = cairo_pdf_surface_create_for_stream(take, cairo_.get(), width, height);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_->options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_->surface, cairo_->options);
}

PdfCanvas::~PdfCanvas() {
  for (const auto& f : cairo_->faces) cairo_scaled_font_destroy(f->font);
  cairo_font_options_destroy(cairo_->options);
  cairo_destroy(cairo_->cr);
  cairo_surface_destroy(cairo_->surface);
}

void PdfCanvas::SetMetadata(const Metadata& m) {
  const auto set = [&](cairo_pdf_metadata_t what, const std::string& value) {
    if (!value.empty()) cairo_pdf_surface_set_metadata(cairo_->surface, what, value.c_str());
  };
  set(CAIRO_PDF_METADATA_TITLE, m.title);
  set(CAIRO_PDF_METADATA_AUTHOR, m.author);
  set(CAIRO_PDF_METADATA_SUBJECT, m.subject);
  set(CAIRO_PDF_METADATA_CREATOR, m.creator);
  set(CAIRO_PDF_METADATA_CREATE_DATE, m.created);
}

void PdfCanvas::Text(double x, double y, std::string_view utf8, double size, bool bold, Align align,
                     Rgb colour) {
  Face& face = cairo_->FaceOf(size, bold);
  std::u32string& points = cairo_->points;
  points.clear();
  AppendCodePoints(utf8, &points);
  if (align != Align::kLeft) {
    double width = 0;
    for (char32_t c : points) width += face.Of(c).advance;
    x -= align == Align::kRight ? width : width / 2;
  }
  std::vector<cairo_glyph_t>& glyphs = cairo_->RunOf(face, colour).glyphs;
  for (char32_t c : points) {
    const Glyph& g = face.Of(c);
    glyphs.push_back({g.index, x, y});
    x += g.advance;
  }
}

double PdfCanvas::TextWidth(std::string_view utf8, double size, bool bold) {
  Face& face = cairo_->FaceOf(size, bold);
  double width = 0;
  std::size_t i = 0;
  // Plain ASCII, most of what is measured, without decoding.
  for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) {
    width += face.Of(static_cast<unsigned char>(utf8[i])).advance;
  }
  if (i == utf8.size()) return width;
  std::u32string& points = cairo_->points;
  points.clear();
  AppendCodePoints(utf8.substr(i), &points);
  for (char32_t c : points) width += face.Of(c).advance;
  return width;
}

void PdfCanvas::FillRect(double x, double y, double w, double h, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void PdfCanvas::StrokeRect(double x, double y, double w, double h, double line_width, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_set_line_width(cr, line_width);
  cairo_rectangle(cr, x, y, w, h);
  cairo_stroke(cr);
}

void PdfCanvas::Line(double x1, double y1, double x2, double y2, double line_width, Rgb colour) {
  cairo_t* cr = cairo_->cr;
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_set_line_width(cr, line_width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

void PdfCanvas::Image(double x, double y, double w, double h, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  cairo_surface_t* image = ImageSurfaceOf(picture);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    if (!picture.jpeg.empty()) {
      // cairo keeps the bytes until it has written the picture, then frees them.
      auto* copy = static_cast<unsigned char*>(std::malloc(picture.jpeg.size()));
      if (copy != nullptr) {
        std::memcpy(copy, picture.jpeg.data(), picture.jpeg.size());
        if (cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, copy, picture.jpeg.size(), std::free,
                                        copy) != CAIRO_STATUS_SUCCESS) {
          std::free(copy);
        }
      }
    }
    cairo_t* cr = cairo_->cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / picture.width, h / picture.height);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(image);
}

void PdfCanvas::DrawTexts() {
  cairo_t* cr = cairo_->cr;
  for (Run& r : cairo_->runs) {
    if (r.glyphs.empty()) continue;
    cairo_set_scaled_font(cr, r.face->font);
    cairo_set_source_rgb(cr, r.colour.r, r.colour.g, r.colour.b);
    cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
    r.glyphs.clear();
  }
}

void PdfCanvas::ThrowIfFailed() {
  if (cairo_->failure) std::rethrow_exception(cairo_->failure);
  if (cairo_status(cairo_->cr) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(cairo_->surface) != CAIRO_STATUS_SUCCESS) {
    throw DosError(kErrDeviceIo);
  }
}

void PdfCanvas::NextPage() {
  DrawTexts();
  cairo_show_page(cairo_->cr);
  ThrowIfFailed();
}

void PdfCanvas::Finish() {
  DrawTexts();
  cairo_surface_finish(cairo_->surface);
  ThrowIfFailed();
}

}  // namespace platform
