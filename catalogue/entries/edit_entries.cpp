/*
 * Prompts for an entry number, opens that entry in the edit form, steps an open entry back or
 * forward and flips its deleted mark. The accepted number goes into state.current_entry_no, which
 * the stepping and marking functions then work from. Wherever another entry is about to be shown,
 * display.page_drawn is cleared first, so that DrawFormPage draws the page again instead of
 * reselecting a kept one.
 */
#include "catalogue/entries/edit_entries.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/entry_screen.h"
#include "catalogue/entries/glyph_output.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/entries/read_only.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/numeric_value.h"
#include "catalogue/indexes/held_save.h"

namespace catalogue {
namespace {

// The history also holds the empty text, so its size is one more than the keys typed: 23 after 22
// keys, which refuses the next.
constexpr int kMostKeys = 22;
constexpr int kAnswerColumn = 29;

// Reads keys at the prompt until Enter; nothing when Esc (or F10) leaves.
std::optional<std::string> ReadEntryNumber(Catalogue& cat) {
  console::Screen& s = cat.screen;
  std::string typed;
  std::vector<std::string> history{typed};  // history[k]: the text after k keys
  for (;;) {
    const console::Key key = cat.keys.PollUntilKey();
    if (key == console::KeyEnter) return typed;
    if (key == console::KeyEsc) return std::nullopt;
    if (key == console::KeyBackspace || key == console::KeyLeft) {
      if (history.size() == 1) continue;
      history.pop_back();
      typed = history.back();
      WriteAt(s, 6, kAnswerColumn, std::string(7, ' '));
      s.MoveCursor(6, kAnswerColumn);
      WriteGlyphs(s, typed);
    } else if (key.IsExtended()) {
      continue;
    } else if (history.size() > kMostKeys) {
      s.Beep();
    } else {
      typed.push_back(static_cast<char>(key.code));
      history.push_back(typed);
      const bool digit = key.code >= '0' && key.code <= '9';
      // Only the echo turns a non-digit into 0; the text keeps the real key, so 1x2 shows as 102.
      s.WriteText(console::NumberMask("#", digit ? key.code - '0' : 0));
    }
  }
}

// Number and mode must be set before DrawFormPage, which prints the one and picks the key hints by
// the other.
void OpenEntry(Catalogue& cat, float n) {
  cat.state.current_entry_no = n;
  cat.display.form_mode = EditEntry;
  cat.screen.UseNormalStyle();
  DrawFormPage(cat, 1);
  LoadEntry(cat, n);
}

}  // namespace

Next AskEntryNumber(Catalogue& cat) {
  console::Screen& s = cat.screen;
  for (;;) {
    s.ClearPage();
    cat.display.page_drawn = {};
    cat.form.title = std::string(FormTitle(EditEntry));
    s.UseReverseStyle();
    WriteAt(s, 25, 63, " F10 - MAIN MENU ");
    s.UseNormalStyle();
    WriteAt(s, 6, 1, "ENTER ENTRY NUMBER TO EDIT: ");

    const std::optional<std::string> typed = ReadEntryNumber(cat);
    if (!typed) return Next::Startup(StartupFrom::kSettings);
    // An entry number is whole: "1.5" opens entry 1, never a record
    // between two entries.
    const double v = std::trunc(NumericValue(*typed));
    WriteAt(s, 6, kAnswerColumn, console::NumberMask("#########", v));
    ReadAfresh(cat);
    if (v > cat.state.entry_total) {
      WriteAt(s, 8, 1, "This number enter is greater than the");
      WriteAt(s, 10, 1,
              console::NumberMask("number of entries so far (#########).", cat.state.entry_total));
      WriteAt(s, 11, 1, "Push any key to start over... ");
      cat.keys.WaitAnyKey();
      continue;
    }
    // Typing 0.5 was cut to 0 above and prompts again without a message.
    if (v < 1) continue;
    OpenEntry(cat, static_cast<float>(v));
    return AfterEntryScreen(EntryScreenStart(cat));
  }
}

void PreviousEntry(Catalogue& cat) {
  ReadAfresh(cat);
  cat.display.page_drawn = {};
  float& n = cat.state.current_entry_no;
  // n refers to the state itself, so this moves the current entry; entry 1 stays 1 and is loaded
  // again.
  n = std::max(n - 1, 1.0f);
  LoadEntry(cat, n);
}

void NextEntry(Catalogue& cat) {
  ReadAfresh(cat);
  cat.display.page_drawn = {};
  float& n = cat.state.current_entry_no;
  n = std::min(n + 1, cat.state.entry_total);
  LoadEntry(cat, n);
}

void ToggleDeleted(Catalogue& cat) {
  const float n = cat.state.current_entry_no;
  {
    HeldSave save(cat);
    // Reading the record from the file keeps unsaved form changes out of this write.
    EntryRecord record = ReadEntryRecord(cat.files, n);
    record.status = IsDeletedStatus(cat.entries.loaded.status) ? StatusEmpty : StatusDeleted;
    WriteEntryRecord(cat.files, n, record);
    save.Commit();
  }
  // Outside the block, so the HeldSave has ended before the entry is loaded again.
  LoadEntry(cat, n);
}

}  // namespace catalogue
