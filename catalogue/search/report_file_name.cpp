#include "catalogue/search/report_file_name.h"

#include "catalogue/entries/entry_form.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

// Eight name characters and ".DOC"; a drive prefix adds two.
constexpr std::size_t kLongestName = 12;
constexpr std::size_t kLongestDriveName = 14;
// The longest line worth typing: a drive prefix and eight characters. It
// keeps the echo inside row 11 behind the prompt.
constexpr std::size_t kLongestLine = 10;

}  // namespace

std::optional<std::string> ReportFileName(std::string_view typed) {
  if (typed.empty()) return std::string("GUN.DOC");
  if (typed.find('.') != std::string_view::npos) return std::nullopt;
  std::string name = std::string(typed) + ".DOC";
  std::size_t longest = name.size() >= 2 && name[1] == ':' ? kLongestDriveName : kLongestName;
  if (name.size() > longest) return std::nullopt;
  return name;
}

void AskReportFileName(Catalogue& cat) {
  console::Screen& s = cat.screen;
  std::optional<std::string> name;
  while (!name) {
    s.MoveCursor(10, 50);
    s.WriteText(std::string(29, ' '));
    // Row 11 is blanked to its end, over the echo of a refused name too.
    s.MoveCursor(11, 50);
    s.WriteText(std::string(31, ' '));
    s.MoveCursor(10, 50);
    s.WriteText("Enter drive and file name to");
    s.MoveCursor(11, 50);
    s.WriteText("use for this report: ");
    s.MoveCursor(11, 71);
    std::string line = cat.keys.ReadLine(kLongestLine);
    if (line == "\x1b") throw Transfer(Next::Startup(StartupFrom::kBeginning));
    name = ReportFileName(line);
  }
  cat.reports.file.Close();
  cat.reports.file.Open(cat.files.dos_names(), *name);
  s.MoveCursor(13, 50);
  s.WriteText("File name: " + *name + " accepted.");
  // In single-page mode this draws the page afresh, removing the prompt;
  // otherwise page 1 is only made the form page again.
  DrawFormPage(cat, 1);
}

}  // namespace catalogue
