// The paper of a locale: the first of LC_ALL, LC_PAPER and LANG that is set
// decides, by its territory. A document drawn page by page reaches its
// writer whole, and a writer's failure at any point is thrown from the
// drawing.

#include "platform/pdf_canvas.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

TEST(PaperOfLocale, LetterInTheAmericasAndThePhilippinesElseA4) {
  const struct {
    const char *lc_all, *lc_paper, *lang;
    Paper paper;
  } cases[] = {
      {"", "", "", Paper::kA4},
      {"", "", "C.UTF-8", Paper::kA4},
      {"", "", "en_US.UTF-8", Paper::kLetter},
      {"", "", "fr_CA", Paper::kLetter},
      {"", "", "es_MX.UTF-8@euro", Paper::kLetter},
      {"", "", "en_GB.UTF-8", Paper::kA4},
      {"", "de_DE.UTF-8", "en_US.UTF-8", Paper::kA4},
      {"", "en_PH.UTF-8", "de_DE.UTF-8", Paper::kLetter},
      {"de_AT.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Paper::kA4},
      {"", "", "USA", Paper::kA4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaperOfLocale(c.lc_all, c.lc_paper, c.lang), c.paper)
        << c.lc_all << " / " << c.lc_paper << " / " << c.lang;
  }
}

// Forty pages of a table, each with a rule and a picture, the text naming
// its page.
void DrawPages(PdfCanvas& canvas) {
  Picture picture;
  picture.width = 4;
  picture.height = 3;
  picture.pixels.assign(12, 0x336699);
  for (int page = 1; page <= 40; ++page) {
    canvas.Line(36, 40, 500, 40, 0.5);
    canvas.Image(36, 50, 40, 30, picture);
    for (int row = 0; row < 50; ++row) {
      canvas.Text(36, 100 + 12 * row, "PAGE " + std::to_string(page) + " ROW " + std::to_string(row), 9);
      canvas.Text(500, 100 + 12 * row, "$1,234.56", 9, true, PdfCanvas::Align::kRight);
    }
    canvas.NextPage();
  }
  canvas.Text(36, 100, "THE END", 9);
  canvas.Finish();
}

std::size_t PagesOf(const std::string& pdf) {
  std::size_t pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

TEST(PdfCanvas, EveryPageReachesTheWriterAndItsFailureIsThrownWhereverItComes) {
  std::string whole;
  {
    PdfCanvas canvas(842, 595, [&](const std::uint8_t* bytes, std::size_t n) {
      whole.append(reinterpret_cast<const char*>(bytes), n);
    });
    DrawPages(canvas);
  }
  EXPECT_EQ(whole.substr(0, 5), "%PDF-");
  EXPECT_NE(whole.find("%%EOF", whole.size() - 8), std::string::npos);
  EXPECT_EQ(PagesOf(whole), 41u);

  // Early, half-way and in the document's last bytes (written as it ends).
  for (const std::size_t limit : {std::size_t{2000}, whole.size() / 2, whole.size() - 10}) {
    std::size_t written = 0;
    PdfCanvas canvas(842, 595, [&](const std::uint8_t*, std::size_t n) {
      if (written + n > limit) throw std::runtime_error("the disk is full");
      written += n;
    });
    EXPECT_THROW(DrawPages(canvas), std::runtime_error) << limit;
    EXPECT_LE(written, limit);
  }
}

}  // namespace
}  // namespace platform
