#include "catalogue/entries/entry_screen.h"

#include <optional>
#include <variant>

#include "catalogue/entries/edit_entries.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/entry_keys.h"
#include "catalogue/entries/field_editor.h"
#include "catalogue/entries/new_entries.h"
#include "catalogue/entries/read_only.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/control_file.h"
#include "catalogue/indexes/held_save.h"

namespace catalogue {
namespace {

using console::Key;

constexpr std::uint8_t kFirstFunctionKey = 169;  // F1
constexpr std::uint8_t kLastFunctionKey = 177;   // F9
constexpr int kReadOnlyRow = 24;  // free on every page of the form

bool IsFunctionKey(Key key) {
  return key.IsChar() && key.code >= kFirstFunctionKey && key.code <= kLastFunctionKey;
}

// What one key did: nothing more to do, or the end of the entry screen.
using Outcome = std::optional<EntryScreenEnd>;

Outcome RunFunctionKey(Catalogue& cat, Key key) {
  const FunctionKeyRule rule =
      FunctionKeyRuleFor(cat.display.form_mode, cat.display.form_page, key.code);
  switch (rule.action) {
    case KeyAction::kTyped:
      FieldEditor(cat).TypeChar(key.code);
      return std::nullopt;
    case KeyAction::kIgnored:
      return std::nullopt;
    case KeyAction::kSave:
      if (RefusedAsReadOnly(cat, kReadOnlyRow, 1)) return std::nullopt;
      return SaveEntry(cat);
    case KeyAction::kCopyLastEntry:
      CopyLastEntry(cat);
      return std::nullopt;
    case KeyAction::kPreviousEntry:
      PreviousEntry(cat);
      break;
    case KeyAction::kNextEntry:
      NextEntry(cat);
      break;
    case KeyAction::kToggleDeleted:
      if (RefusedAsReadOnly(cat, kReadOnlyRow, 1)) return std::nullopt;
      ToggleDeleted(cat);
      break;
    case KeyAction::kAskEntryNumber:
      return Next::Screen(Step::kEditEntry);
    case KeyAction::kSearch:
      return rule.command;
  }
  // Browsing and deleting load an entry and start the screen again.
  cat.keys.DiscardKey();
  ShowPage1(cat);
  return std::nullopt;
}

// One key of the loop (or one handed back by insert mode on page 1).
Outcome Dispatch(Catalogue& cat, Key key) {
  const int page = cat.display.form_page;
  if (key.IsExtended()) {
    if (key == console::KeyPgDn) {
      TurnPageDown(cat);
    } else if (key == console::KeyPgUp) {
      TurnPageUp(cat);
    } else if (key == console::KeyIns) {
      const Key returned = FieldEditor(cat).RunInsertMode();
      // Page 1 acts on the key that ended insert mode; the other pages drop it.
      if (page == 1 && !returned.IsNone()) return Dispatch(cat, returned);
    } else {
      FieldEditor(cat).HandleKey(key);
    }
    return std::nullopt;
  }
  if (key == console::KeyEsc) return LeaveEntryScreen(cat);
  if (IsFunctionKey(key)) return RunFunctionKey(cat, key);
  // While editing, pages 2 and 3 take no character above the function
  // keys either.
  if (cat.display.form_mode == EditEntry && page != 1 && key.code > kLastFunctionKey) {
    return std::nullopt;
  }
  // Tab, Enter, Backspace and every other character go to the editor.
  FieldEditor(cat).HandleKey(key);
  return std::nullopt;
}

}  // namespace

// Writes only the entry number, so the form must be drawn already. The page is selected first, or
// the number would land on another one.
void ShowPage1(Catalogue& cat) {
  if (cat.display.form_page != 1) {
    cat.display.form_page = 1;
    cat.form.row = FirstFieldRow(1);
    cat.form.col = FieldStart(1, cat.form.row);
  }
  if (!cat.display.single_page) cat.screen.SetPages(1, 1);
  cat.screen.UseNormalStyle();
  WriteEntryNumber(cat);
}

EntryScreenEnd EntryScreenStart(Catalogue& cat) {
  ShowPage1(cat);
  return EntryKeyLoop(cat);
}

EntryScreenEnd EntryKeyLoop(Catalogue& cat) {
  for (;;) {
    cat.screen.UseNormalStyle();
    cat.screen.MoveCursor(cat.form.row, cat.form.col, true);
    CheckpointWhenDue(cat);
    const Key key = cat.keys.PollUntilKey();
    if (Outcome end = Dispatch(cat, key)) return *end;
  }
}

Next LeaveEntryScreen(Catalogue& cat) {
  const int level = cat.state.level_code;
  ClearPageCells(cat, 1);
  if (UsesDetailFile(level)) ClearPageCells(cat, 2);
  if (UsesAcquisitionFile(level)) ClearPageCells(cat, 3);
  cat.keys.DiscardKey();
  if (cat.display.form_mode == NewEntry) {
    HeldSave save(cat);
    WriteEntryCount(cat.files, static_cast<double>(cat.state.current_entry_no) - 1);
    save.Commit();
    if (UsesAcquisitionFile(level)) cat.files.OpenAcquisitionFile();
  }
  return Next::Startup(StartupFrom::kSettings);
}

SearchCommand CommandOf(const EntryScreenEnd& end) {
  const SearchCommand* command = std::get_if<SearchCommand>(&end);
  return command != nullptr ? *command : SearchCommand::kNone;
}

Next AfterEntryScreen(const EntryScreenEnd& end) {
  if (const Next* next = std::get_if<Next>(&end)) return *next;
  return Next::Search(SearchFrom::kReset);
}

}  // namespace catalogue
