#pragma once
// For the tests of the PDF report: the document read back through
// poppler's tools (its text as laid out, its information, its pictures,
// its first page's pixels), and locales to write it in.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/locale_conventions.h"
#include "platform/test_folder.h"

namespace utility {

inline bool HavePoppler() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1 && "
                     "command -v pdftoppm >/dev/null 2>&1 && command -v pdfimages >/dev/null 2>&1") == 0;
}
#define REQUIRE_POPPLER()                                                                        \
  if (!::utility::HavePoppler())                                                                 \
  GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdftoppm, pdfimages) not installed"

// What a command writes to its standard output.
inline std::string Output(const platform::TestFolder& folder, const std::string& command) {
  const std::filesystem::path out = std::filesystem::path(folder.path()) / "output.txt";
  EXPECT_EQ(std::system((command + " > '" + out.string() + "' 2>/dev/null").c_str()), 0) << command;
  std::ifstream in(out, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string PdfText(const platform::TestFolder& f, const std::string& pdf, int first = 1, int last = 0) {
  std::string range = " -f " + std::to_string(first);
  if (last > 0) range += " -l " + std::to_string(last);
  return Output(f, "pdftotext -layout" + range + " '" + pdf + "' -");
}

inline std::string PdfInfo(const platform::TestFolder& f, const std::string& pdf) {
  return Output(f, "pdfinfo '" + pdf + "'");
}

inline int PdfPages(const platform::TestFolder& f, const std::string& pdf) {
  const std::string info = PdfInfo(f, pdf);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The pictures of the document as pdfimages lists them.
struct PdfImage {
  int page = 0, width = 0, height = 0;
  std::string encoding;  // "jpeg", "image" ...
  int x_ppi = 0, y_ppi = 0;
};
inline std::vector<PdfImage> PdfImages(const platform::TestFolder& f, const std::string& pdf) {
  std::vector<PdfImage> images;
  const std::string list = Output(f, "pdfimages -list '" + pdf + "'");
  std::size_t at = 0;
  int line = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find('\n', at), list.size());
    const std::string row = list.substr(at, end - at);
    at = end + 1;
    if (++line <= 2) continue;  // the heading and its rule
    PdfImage i;
    char type[16], color[16], enc[16];
    int num = 0, comp = 0, bpc = 0;
    if (std::sscanf(row.c_str(), "%d %d %15s %d %d %15s %d %d %15s %*s %d %d", &i.page, &num, type, &i.width,
                    &i.height, color, &comp, &bpc, enc, &i.x_ppi, &i.y_ppi) == 11) {
      i.encoding = enc;
      images.push_back(i);
    }
  }
  return images;
}

// Page `page` at 72 pixels per inch (a pixel a point), grey.
struct Grey {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
inline Grey PageImage(const platform::TestFolder& f, const std::string& pdf, int page = 1) {
  const std::string pgm = Output(f, "pdftoppm -r 72 -gray -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + pdf + "'");
  Grey g;
  int max = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &max, &used) != 3) return g;
  g.pixels.assign(pgm.begin() + used + 1, pgm.end());
  if (g.pixels.size() != static_cast<std::size_t>(g.width * g.height)) g.width = g.height = 0;
  return g;
}

// LC_ALL set to a locale for the scope, and LOCPATH where the locale is
// not installed and had to be made with localedef (from the locales
// package's sources) into a folder of the test run; the two put back
// after.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name) : old_all_(Get("LC_ALL")), old_path_(Get("LOCPATH")) {
    setenv("LC_ALL", name.c_str(), 1);
    if (name == "C" || platform::MoneyConventionsOf(name).named) {
      available_ = true;
      return;
    }
    static platform::TestFolder made;
    const std::string language = name.substr(0, name.find('.'));
    if (!std::filesystem::exists(made / name)) {
      std::system(("localedef -i " + language + " -f UTF-8 '" + (made / name) + "' >/dev/null 2>&1").c_str());
    }
    setenv("LOCPATH", made.path().c_str(), 1);
    available_ = platform::MoneyConventionsOf(name).named;
  }
  ~ScopedLocale() {
    Put("LC_ALL", old_all_);
    Put("LOCPATH", old_path_);
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool available() const { return available_; }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::nullopt : std::optional<std::string>(v);
  }
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> old_all_, old_path_;
  bool available_ = false;
};
#define REQUIRE_LOCALE(scoped, name) \
  if (!(scoped).available()) GTEST_SKIP() << "the locale " << (name) << " is not installed and localedef could not make it"

}  // namespace utility
