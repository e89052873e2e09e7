#include "catalogue/startup/main_menu.h"

#include <string>

#include "catalogue/console/characters.h"
#include "catalogue/console/masks.h"
#include "catalogue/entries/read_only.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/search/report_output.h"
#include "catalogue/startup/close_everything.h"

namespace catalogue {
namespace {

constexpr int kItems = 6;
constexpr int kItemColumn = 28;
constexpr int kAnswerRow = 18;
constexpr int kAnswerColumn = 48;
constexpr int kNoticeRow = 21;
constexpr int kLastNoticeRow = 24;
constexpr const char* kFunctionLoading = " FUNCTION LOADING ";
// Items 1 to 3 work on the catalogue's open files. After a start-up pass
// that did not open them (a failure sent the user to the name screen, who
// left it with Esc) the menu says so instead of starting them.
constexpr int kLastItemOnTheFiles = 3;
constexpr const char* kNoCatalogueOpen = " NO CATALOG FILES ARE OPEN ";

int ItemRow(int item) { return 5 + 2 * (item - 1); }

// GUNCAT.KSV is shared by every program in the data folder, and one working
// on another catalogue there may have named its own since this one started.
// Before a step that reads the name back (the settings pass, UTILITY) the
// name of the catalogue this program holds is written again, so that the
// step goes on with it and not with the other program's.
void RestateHeldCatalogue(Catalogue& cat) {
  if (!cat.lock.Covers(cat.files.names.data)) return;
  KeepDataFileName(cat.files, cat.files.names.data);
}

std::string ItemText(const Catalogue& cat, int item) {
  switch (item) {
    case 1: return " <1> Make New Entries ";
    case 2: return " <2> Edit An Existing Entry ";
    case 3: return " <3> Search / Printed Reports ";
    case 4: return " <4> Catalog Utilities ";
    case 5: return console::TextMask(" <5> File Name [ \\        \\ ] ", cat.files.names.catalogue);
    default: return console::TextMask(" <6> Level [ \\          \\ ] ", LevelName(cat.state.level_code));
  }
}

void DrawItem(Catalogue& cat, int item) {
  cat.screen.MoveCursor(ItemRow(item), kItemColumn);
  cat.screen.WriteText(ItemText(cat, item));
}

void UseReverseWithBorder0(Catalogue& cat) {
  cat.screen.SetColors(cat.screen.BackColor(), cat.screen.ForeColor(), 0);
}

void MoveHighlight(Catalogue& cat, int step) {
  cat.screen.UseNormalStyle();
  DrawItem(cat, cat.session.highlight);
  cat.session.highlight = (cat.session.highlight - 1 + step + kItems) % kItems + 1;
  UseReverseWithBorder0(cat);
  DrawItem(cat, cat.session.highlight);
}

Next RunItem(int item) {
  switch (item) {
    case 1: return Next::Screen(Step::kMakeNewEntries);
    case 2: return Next::Screen(Step::kEditEntry);
    case 3: return Next::Search(SearchFrom::kFresh);
    case 4: return Next::Screen(Step::kStartUtilities);
    case 5: return Next::Screen(Step::kChangeCatalogueName);
    default: return Next::Screen(Step::kSelectLevel);
  }
}

void DrawMenu(Catalogue& cat) {
  console::Screen& s = cat.screen;
  if (!cat.display.single_page) s.SetPages(1, 1);
  s.UseNormalStyle();
  cat.display.form_page = 1;
  s.ClearPage();

  const std::string bar(21, static_cast<char>(console::kShadeBar));
  s.WriteText(bar + " A R M O T H E K " + bar);

  UseReverseWithBorder0(cat);
  s.MoveCursor(25, 1);
  s.WriteText(" F1 - TOGGLE COLOR ");
  s.MoveCursor(25, 33);
  s.WriteText(" INDEX [     ] ");
  s.MoveCursor(25, 42);
  s.WriteText(cat.state.index_use ? "ON " : "OFF");
  s.MoveCursor(25, 69);
  s.WriteText(" F10 - DOS ");
  if (cat.session.read_only) {
    s.MoveCursor(25, 55);
    s.WriteText(" " + std::string(kReadOnlyMark) + " ");
  }

  cat.display.form_mode = 0;
  cat.indexes.status = index_engine::IndexStatus::kDone;
  cat.display.page_drawn = {};
  cat.session.correction_count = 0;

  DrawItem(cat, 1);
  cat.session.first_pass = false;
  s.UseNormalStyle();
  for (int item = 2; item <= 4; ++item) DrawItem(cat, item);

  if (cat.display.single_page) {
    s.MoveCursor(1, 2);
    s.WriteText(std::string(1, static_cast<char>(console::kSinglePageMark)));
    s.MoveCursor(1, 78);
    s.WriteText(std::string(1, static_cast<char>(console::kSinglePageMark)));
  }

  // A search left for the menu is over; its totals start again from zero.
  cat.search.total_cost = 0;
  cat.search.total_value = 0;
  cat.search.source = SearchSource::kNone;
  DrawItem(cat, 5);
  DrawItem(cat, 6);
  cat.session.highlight = 1;

  // Journals the start-up pass set aside are told once, below the menu.
  int row = kNoticeRow;
  for (const JournalNotice& n : cat.session.journal_notices) {
    if (row > kLastNoticeRow) break;
    s.MoveCursor(row++, 1);
    s.WriteText((cat.session.read_only ? ReaderScreenText(n) : ScreenText(n)).substr(0, 79));
  }
  cat.session.journal_notices.clear();

  s.MoveCursor(kAnswerRow, 30);
  s.WriteText("Select a function: ");
}

}  // namespace

Next ShowMainMenu(Catalogue& cat) {
  // A printed report that was left with Esc prints now, as a job of its own.
  EndPrintJob(cat);
  FlushWrittenFiles(cat);
  DrawMenu(cat);
  console::Screen& s = cat.screen;
  for (;;) {
    s.MoveCursor(kAnswerRow, kAnswerColumn);
    s.WriteText(std::string(30, ' '));
    for (;;) {
      s.MoveCursor(kAnswerRow, kAnswerColumn, true);
      s.SetColors(s.ForeColor(), s.BackColor(), 0);
      const console::Key key = cat.keys.PollUntilKey();

      if (key.IsExtended()) {
        if (key == console::KeyDown) MoveHighlight(cat, 1);
        if (key == console::KeyUp) MoveHighlight(cat, -1);
        continue;
      }
      // The colours, the utilities and the level are stored in the files.
      if (key == console::KeyF1) {
        if (RefusedAsReadOnly(cat, kAnswerRow, kAnswerColumn)) continue;
        return ToggleColors(cat);
      }
      if (key == console::KeyF6) {
        cat.display.single_page = !cat.display.single_page;
        return Next::Screen(Step::kMainMenu);
      }
      const int item = key == console::KeyEnter                  ? cat.session.highlight
                       : key.code >= '1' && key.code <= '0' + kItems ? key.code - '0'
                                                                     : 0;
      if (item >= 1 && item <= kLastItemOnTheFiles && !cat.session.catalogue_open) {
        s.WriteText(kNoCatalogueOpen);
        continue;
      }
      if ((item == 4 || item == 6) && RefusedAsReadOnly(cat, kAnswerRow, kAnswerColumn)) continue;
      s.WriteText(kFunctionLoading);
      if (item != 0) return RunItem(item);
      if (key == console::KeyEsc) return Next::Screen(Step::kExitToDos);
      break;  // any other character: erase the answer area and wait again
    }
  }
}

Next ToggleColors(Catalogue& cat) {
  ColorPair next = cat.screen.ForeColor() == 7 ? ColorPair{15, 1} : ColorPair{7, 0};
  cat.keys.DiscardKey();
  RestateHeldCatalogue(cat);
  WriteColors(cat.files, next);
  return Next::Startup(StartupFrom::kSettings);
}

Next ExitToDos(Catalogue& cat) {
  cat.screen.SetPages(0, 0);
  cat.screen.ClearPage();
  cat.screen.WriteLine("A R M O T H E K   Finished");
  CloseEverything(cat);
  return Next::End();
}

Next StartUtilities(Catalogue& cat) {
  cat.screen.MoveCursor(20, 48);
  cat.screen.WriteText(" LOADING CATALOG UTILITIES  ");
  RestateHeldCatalogue(cat);
  WriteHandOverMarker(cat.files, kHandOverMarker);
  CloseEverything(cat);
  return Next::HandOver();
}

}  // namespace catalogue
