#include "platform/pdf_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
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

  // The glyph of c when it has been looked up, else null.
  const Glyph* Known(char32_t c) const {
    if (c < 256) return known[c] ? &low[c] : nullptr;
    const auto at = high.find(c);
    return at != high.end() ? &at->second : nullptr;
  }

  // Looks the glyph of c up in the face (a call of cairo's).
  const Glyph& Load(char32_t c) {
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

// A rectangle, a line or a picture, drawn in the order given.
struct Shape {
  enum class Kind { kFill, kStroke, kLine, kImage } kind;
  double x, y, w, h;  // a line: from (x, y) to (w, h)
  double line_width;
  Rgb colour;
  cairo_surface_t* image;  // kImage: held until drawn
  double image_width, image_height;
};

// What a page holds until it is drawn: its shapes, then its texts over
// them, per style in the order of each style's first text.
struct Page {
  std::vector<Shape> shapes;
  std::vector<Run> runs;

  Run& RunOf(Face& face, Rgb colour) {
    for (Run& r : runs) {
      if (r.face == &face && r.colour.r == colour.r && r.colour.g == colour.g && r.colour.b == colour.b) return r;
    }
    runs.push_back({&face, colour, {}});
    return runs.back();
  }
  // About what it holds in memory.
  std::size_t Bytes() const {
    std::size_t n = shapes.size() * sizeof(Shape);
    for (const Shape& s : shapes) {
      if (s.image != nullptr) n += static_cast<std::size_t>(s.image_width * s.image_height) * 4;
    }
    for (const Run& r : runs) n += r.glyphs.size() * sizeof(cairo_glyph_t);
    return n;
  }
  // Emptied, keeping the memory of its lists for the next page.
  void Clear() {
    for (const Shape& s : shapes) {
      if (s.image != nullptr) cairo_surface_destroy(s.image);
    }
    shapes.clear();
    for (Run& r : runs) r.glyphs.clear();
  }
};

void Draw(cairo_t* cr, const Page& page) {
  for (const Shape& s : page.shapes) {
    cairo_set_source_rgb(cr, s.colour.r, s.colour.g, s.colour.b);
    switch (s.kind) {
      case Shape::Kind::kFill:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        cairo_fill(cr);
        break;
      case Shape::Kind::kStroke:
        cairo_set_line_width(cr, s.line_width);
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        cairo_stroke(cr);
        break;
      case Shape::Kind::kLine:
        cairo_set_line_width(cr, s.line_width);
        cairo_move_to(cr, s.x, s.y);
        cairo_line_to(cr, s.w, s.h);
        cairo_stroke(cr);
        break;
      case Shape::Kind::kImage:
        cairo_save(cr);
        cairo_translate(cr, s.x, s.y);
        cairo_scale(cr, s.w / s.image_width, s.h / s.image_height);
        cairo_set_source_surface(cr, s.image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, s.image_width, s.image_height);
        cairo_fill(cr);
        cairo_restore(cr);
        break;
    }
  }
  for (const Run& r : page.runs) {
    if (r.glyphs.empty()) continue;
    cairo_set_scaled_font(cr, r.face->font);
    cairo_set_source_rgb(cr, r.colour.r, r.colour.g, r.colour.b);
    cairo_show_glyphs(cr, r.glyphs.data(), static_cast<int>(r.glyphs.size()));
  }
}

}  // namespace

// The pages are drawn by cairo on a thread of their own while the next ones
// are gathered: cairo's work on a page of a table (ending the page writes
// and compresses each glyph) takes about twice what gathering it does.
// Several pages may wait to be drawn, so that neither thread waits for the
// other to be woken after each page, up to a bound on what they hold; the
// caller, waiting for room, is woken when the queue is down to half.
// cairo's bytes are kept until the caller's thread hands them to the
// writer, so that the writer is only ever called from the caller's thread.
// The cairo calls of the caller's thread (looking up a glyph or a face it
// has not met, a picture) wait while a page is drawn.
struct PdfCanvas::Cairo {
  static constexpr std::size_t kQueuedPages = 8;
  static constexpr std::size_t kQueuedBytes = 2 << 20;

  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_font_options_t* options = nullptr;
  Writer write;
  std::vector<std::unique_ptr<Face>> faces;
  std::u32string points;  // scratch
  Page gathering;         // the page the caller draws

  std::mutex cairo_lock;  // held by whoever calls cairo while the drawing thread may
  std::mutex lock;        // guards what follows
  std::condition_variable changed;
  std::deque<Page> queued;       // handed to the drawing thread, the first being drawn
  std::size_t queued_bytes = 0;  // what they hold
  std::vector<Page> spare;       // drawn and emptied, for the next pages
  bool stop = false;
  bool failed = false;           // cairo failed on a page drawn
  bool ending = false;           // the document is ended on the caller's thread
  std::exception_ptr failure;    // of keeping cairo's bytes, or of the writer while ending
  std::vector<std::uint8_t> bytes;  // cairo's, not yet written
  std::thread drawer;

  Face& FaceOf(double size, bool bold) {
    for (const auto& f : faces) {
      if (f->size == size && f->bold == bold) return *f;
    }
    const std::lock_guard<std::mutex> cairo_held(cairo_lock);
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

  const Glyph& GlyphOf(Face& face, char32_t c) {
    if (c >= 0x10000) c = 0xFFFD;  // beyond what the face and AppendUtf8 take
    if (const Glyph* g = face.Known(c)) return *g;
    const std::lock_guard<std::mutex> cairo_held(cairo_lock);
    return face.Load(c);
  }

  // The drawing thread: each page handed to it drawn and ended.
  void DrawPages() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [&] { return !queued.empty() || stop; });
      if (stop) return;
      Page& page = queued.front();
      held.unlock();
      bool page_failed = false;
      {
        const std::lock_guard<std::mutex> cairo_held(cairo_lock);
        Draw(cr, page);
        cairo_show_page(cr);
        page_failed = cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
                      cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
      }
      held.lock();
      failed = failed || page_failed;
      queued_bytes -= page.Bytes();
      page.Clear();
      spare.push_back(std::move(page));
      queued.pop_front();
      // The caller is woken once the queue is down to half, not after each
      // page: each wake-up may take the processor from this thread.
      if (queued.size() <= kQueuedPages / 2 && queued_bytes <= kQueuedBytes / 2) changed.notify_all();
    }
  }

  // Hands the page gathered to the drawing thread, once there is room.
  void Hand() {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return queued.empty() || (queued.size() < kQueuedPages && queued_bytes < kQueuedBytes); });
    queued_bytes += gathering.Bytes();
    queued.push_back(std::move(gathering));
    if (spare.empty()) {
      gathering = Page();
    } else {
      gathering = std::move(spare.back());
      spare.pop_back();
    }
    if (!drawer.joinable()) drawer = std::thread([this] { DrawPages(); });
    changed.notify_all();
  }

  // Waits until every page handed over is drawn, and ends the drawing thread.
  void StopDrawer(bool drawing_all) {
    if (!drawer.joinable()) return;
    {
      std::unique_lock<std::mutex> held(lock);
      if (drawing_all) changed.wait(held, [&] { return queued.empty(); });
      stop = true;
    }
    changed.notify_all();
    drawer.join();
  }

  // Hands cairo's bytes so far to the writer (which may throw).
  void WriteBytes() {
    std::vector<std::uint8_t> out;
    {
      const std::lock_guard<std::mutex> held(lock);
      out.swap(bytes);
    }
    if (out.empty()) return;
    write(out.data(), out.size());
    out.clear();
    const std::lock_guard<std::mutex> held(lock);
    if (bytes.empty() && bytes.capacity() < out.capacity()) bytes.swap(out);  // its memory serves again
  }
};

namespace {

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

PdfCanvas::PdfCanvas(double width, double height, Writer write)
    : cairo_(std::make_unique<Cairo>()), width_(width), height_(height) {
  cairo_->write = std::move(write);
  // cairo's bytes are kept for the writer while pages are drawn (see
  // Cairo); when the document ends, on the caller's thread, they go to it
  // at once. The writer's exception cannot pass through cairo: it is kept,
  // cairo is told the write failed, and Finish throws it again.
  const cairo_write_func_t take = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* c = static_cast<Cairo*>(closure);
    const std::lock_guard<std::mutex> held(c->lock);
    if (c->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
      if (c->ending) {
        c->write(data, length);
      } else {
        c->bytes.insert(c->bytes.end(), data, data + length);
      }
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
  cairo_->StopDrawer(false);
  cairo_->gathering.Clear();
  for (Page& p : cairo_->queued) p.Clear();
  for (const auto& f : cairo_->faces) cairo_scaled_font_destroy(f->font);
  cairo_font_options_destroy(cairo_->options);
  cairo_destroy(cairo_->cr);
  cairo_surface_destroy(cairo_->surface);
}

void PdfCanvas::SetMetadata(const Metadata& m) {
  const std::lock_guard<std::mutex> cairo_held(cairo_->cairo_lock);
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
    for (char32_t c : points) width += cairo_->GlyphOf(face, c).advance;
    x -= align == Align::kRight ? width : width / 2;
  }
  std::vector<cairo_glyph_t>& glyphs = cairo_->gathering.RunOf(face, colour).glyphs;
  for (char32_t c : points) {
    const Glyph& g = cairo_->GlyphOf(face, c);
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
    width += cairo_->GlyphOf(face, static_cast<unsigned char>(utf8[i])).advance;
  }
  if (i == utf8.size()) return width;
  std::u32string& points = cairo_->points;
  points.clear();
  AppendCodePoints(utf8.substr(i), &points);
  for (char32_t c : points) width += cairo_->GlyphOf(face, c).advance;
  return width;
}

void PdfCanvas::FillRect(double x, double y, double w, double h, Rgb colour) {
  cairo_->gathering.shapes.push_back({Shape::Kind::kFill, x, y, w, h, 0, colour, nullptr, 0, 0});
}

void PdfCanvas::StrokeRect(double x, double y, double w, double h, double line_width, Rgb colour) {
  cairo_->gathering.shapes.push_back({Shape::Kind::kStroke, x, y, w, h, line_width, colour, nullptr, 0, 0});
}

void PdfCanvas::Line(double x1, double y1, double x2, double y2, double line_width, Rgb colour) {
  cairo_->gathering.shapes.push_back({Shape::Kind::kLine, x1, y1, x2, y2, line_width, colour, nullptr, 0, 0});
}

void PdfCanvas::Image(double x, double y, double w, double h, const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  const std::lock_guard<std::mutex> cairo_held(cairo_->cairo_lock);
  cairo_surface_t* image = ImageSurfaceOf(picture);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  if (!picture.jpeg.empty()) {
    // cairo keeps the bytes until it has written the picture, then frees them.
    auto* copy = static_cast<unsigned char*>(std::malloc(picture.jpeg.size()));
    if (copy != nullptr) {
      std::memcpy(copy, picture.jpeg.data(), picture.jpeg.size());
      if (cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, copy, picture.jpeg.size(), std::free, copy) !=
          CAIRO_STATUS_SUCCESS) {
        std::free(copy);
      }
    }
  }
  try {
    cairo_->gathering.shapes.push_back({Shape::Kind::kImage, x, y, w, h, 0, {}, image,
                                        static_cast<double>(picture.width), static_cast<double>(picture.height)});
  } catch (...) {
    cairo_surface_destroy(image);
    throw;
  }
}

void PdfCanvas::ThrowIfFailed() {
  cairo_->WriteBytes();
  const std::lock_guard<std::mutex> held(cairo_->lock);
  if (cairo_->failure) std::rethrow_exception(cairo_->failure);
  if (cairo_->failed) throw DosError(kErrDeviceIo);
}

void PdfCanvas::NextPage() {
  cairo_->Hand();
  // What the pages drawn so far made, and how they failed, if they did.
  ThrowIfFailed();
}

void PdfCanvas::Finish() {
  Cairo& c = *cairo_;
  c.StopDrawer(true);
  ThrowIfFailed();
  c.ending = true;
  Draw(c.cr, c.gathering);
  c.gathering.Clear();
  cairo_surface_finish(c.surface);
  c.failed = cairo_status(c.cr) != CAIRO_STATUS_SUCCESS || cairo_surface_status(c.surface) != CAIRO_STATUS_SUCCESS;
  ThrowIfFailed();
}

}  // namespace platform
