#include "catalogue/search/report_file_name.h"

#include <algorithm>

#include "catalogue/entries/entry_form.h"

namespace catalogue {
namespace {

// Eight name characters and ".DOC"; a drive prefix adds two.
constexpr std::size_t kLongestName = 12;
constexpr std::size_t kLongestDriveName = 14;
// The echo of the typed line stops at the end of row 11, ten characters
// behind the prompt (a drive prefix and eight characters); longer lines are
// read whole, unseen, and refused.
constexpr std::size_t kShownLine = 10;
constexpr int kMessageColumn = 50;
constexpr std::string_view kMessageStart = "File name: ";
constexpr std::string_view kMessageEnd = " accepted.";
// Where the confirmation of the longest name starts.
constexpr int kLeftmostMessage =
    console::kCols + 1 -
    static_cast<int>(kMessageStart.size() + kLongestDriveName + kMessageEnd.size());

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
    name = ReportFileName(cat.keys.ReadLine(255, kShownLine));
  }
  cat.reports.file.Close();
  cat.reports.file.Open(cat.files.dos_names(), *name);
  // A long name moves the message left so that it ends in row 13 instead of
  // wrapping over the form's next row. The cells any earlier message took
  // are blanked first.
  const std::string message = std::string(kMessageStart) + *name + std::string(kMessageEnd);
  s.MoveCursor(13, kLeftmostMessage);
  s.WriteText(std::string(static_cast<std::size_t>(console::kCols + 1 - kLeftmostMessage), ' '));
  s.MoveCursor(13, std::min(kMessageColumn, console::kCols + 1 - static_cast<int>(message.size())));
  s.WriteText(message);
  // In single-page mode this draws the page afresh, removing the prompt;
  // otherwise page 1 is only made the form page again.
  DrawFormPage(cat, 1);
}

}  // namespace catalogue
