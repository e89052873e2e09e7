#include "utility/menu.h"

#include <iterator>
#include <string>

#include "catalogue/console/masks.h"
#include "utility/load_catalogue.h"
#include "utility/screen_parts.h"

namespace utility {
namespace {

constexpr int kItemColumn = 28;
constexpr int kAnswerRow = 23;
constexpr int kAnswerColumn = 48;
constexpr int kNoticeRow = 2;

// The numbered items stand on every other row; each lettered item stands
// right below the numbered one it belongs with (the import below the export,
// the restore below the backup), so that twelve items fit above the answer
// row.
struct Item {
  MenuChoice choice;
  char key;          // the digit or (upper-case) letter that runs the item
  int row;
  const char* text;  // "%" stands for the index switch, "ON " or "OFF"
};
constexpr Item kItems[] = {
    {MenuChoice::kRebuildIndexes, '1', 4, " <1> Build / Rebuild The Indexes "},
    {MenuChoice::kIndexSwitch, '2', 6, " <2> Index Feature [ % ] "},
    {MenuChoice::kFieldLabels, '3', 8, " <3> Field Labels "},
    {MenuChoice::kCheckCatalogue, '4', 10, " <4> Check The Catalog "},
    {MenuChoice::kValuationReport, '5', 12, " <5> Valuation Report For Insurance "},
    {MenuChoice::kExportCsv, '6', 14, " <6> Export To A CSV File "},
    {MenuChoice::kImportCsv, 'I', 15, " <I> Import From A CSV File "},
    {MenuChoice::kBackup, '7', 17, " <7> Back Up The Catalog "},
    {MenuChoice::kRestore, 'R', 18, " <R> Restore The Catalog From A Backup "},
    {MenuChoice::kReturnToCatalogue, '8', 20, " <8> Return To The Catalog "},
    {MenuChoice::kExitToDos, '9', 22, " <9> Exit To DOS "},
};
constexpr int kItemCount = static_cast<int>(std::size(kItems));

int ItemRow(int position) { return kItems[position - 1].row; }

std::string ItemText(const Utility& u, int position) {
  std::string text = kItems[position - 1].text;
  if (const std::size_t mark = text.find('%'); mark != std::string::npos) {
    text.replace(mark, 1, u.loaded.index_switch ? "ON " : "OFF");
  }
  return text;
}

// The position of the item with this key (letters in either case), or 0.
int PositionOf(int key) {
  if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
  for (int p = 1; p <= kItemCount; ++p) {
    if (kItems[p - 1].key == key) return p;
  }
  return 0;
}

void DrawItem(Utility& u, int item, bool highlighted) {
  console::Screen& s = u.screen;
  if (highlighted) {
    s.SetColors(s.BackColor(), s.ForeColor(), 0);
  } else {
    s.UseNormalStyle();
  }
  s.MoveCursor(ItemRow(item), kItemColumn);
  s.WriteText(ItemText(u, item));
  s.UseNormalStyle();
}

void DrawMenu(Utility& u) {
  BeginScreen(u, " CATALOG UTILITIES ");
  WriteAt(u, 3, kItemColumn,
          console::TextMask(" Catalog [ \\        \\ ]", u.files.names.catalogue) + "   Entries:" +
              console::PlainNumber(u.loaded.entry_count));
  DrawKeyLine(u, {{1, u.loaded.started_from_catalogue ? " F10 - CATALOG " : " F10 - DOS "},
                  {33, u.loaded.index_switch ? " INDEX [ ON  ] " : " INDEX [ OFF ] "}});
  for (int item = 1; item <= kItemCount; ++item) DrawItem(u, item, item == u.highlight);
  WriteAt(u, kAnswerRow, 30, "Select a function: ");
  // Told once, on the first menu after the load that put the import back,
  // or that set journals aside (on row 2, which the menu leaves free).
  if (u.loaded.import_put_back) WriteAt(u, kAnswerRow + 1, 5, std::string(kImportPutBackNotice));
  u.loaded.import_put_back = false;
  std::string set_aside;
  for (const catalogue::JournalNotice& n : u.loaded.journal_notices) {
    set_aside += (set_aside.empty() ? "" : "; ") + catalogue::ScreenText(n);
  }
  if (!set_aside.empty()) WriteAt(u, kNoticeRow, 1, set_aside.substr(0, 79));
  u.loaded.journal_notices.clear();
}

}  // namespace

MenuChoice ShowMenu(Utility& u) {
  if (u.highlight < 1 || u.highlight > kItemCount) u.highlight = 1;
  DrawMenu(u);
  console::Screen& s = u.screen;
  for (;;) {
    s.MoveCursor(kAnswerRow, kAnswerColumn, true);
    const console::Key key = u.keys.WaitAnyKey();  // Esc leaves at once
    if (key == console::KeyDown || key == console::KeyUp) {
      DrawItem(u, u.highlight, false);
      const int step = key == console::KeyDown ? 1 : -1;
      u.highlight = (u.highlight - 1 + step + kItemCount) % kItemCount + 1;
      DrawItem(u, u.highlight, true);
      continue;
    }
    if (key == console::KeyEsc) {
      return u.loaded.started_from_catalogue ? MenuChoice::kReturnToCatalogue
                                             : MenuChoice::kExitToDos;
    }
    // Enter is a character key too: it must not be looked up as an item's key.
    int position = 0;
    if (key == console::KeyEnter) {
      position = u.highlight;
    } else if (key.IsChar()) {
      position = PositionOf(key.code);
    }
    if (position != 0) {
      u.highlight = position;
      WriteAt(u, kAnswerRow, kAnswerColumn, " FUNCTION LOADING ");
      return kItems[position - 1].choice;
    }
  }
}

}  // namespace utility
