#pragma once
// The test catalogue with the entry form's state at a level and in a mode,
// for the tests of the field editor and the form.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/field_editor.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/testing/catalogue_fixture.h"

namespace catalogue {

struct FormProgram : CatalogueFixture {
  explicit FormProgram(int level_code = LevelCollector, int mode = NewEntry) {
    cat.screen.LoadColorPair(7, 0);
    cat.state.level_code = static_cast<std::int16_t>(level_code);
    cat.display.form_mode = mode;
    cat.form.title = std::string(FormTitle(mode));
  }

  // Hands the scripted keys to the field editor one by one, as the entry
  // screen would; insert mode reads its own keys from the same script.
  void Edit(const std::vector<std::string_view>& keys) {
    for (std::string_view k : keys) term.Type({k});
    while (term.PendingKeys() > 0) {
      console::Key key = cat.keys.PollKey();
      if (!key.IsNone()) last_returned = FieldEditor(cat).HandleKey(key);
    }
  }

  // The cells of a field as text: "." for an empty cell, "#" for a stored
  // EmptyCell (177), other bytes as they are.
  std::string Cells(int page, int row) const {
    const FieldSlot& slot = *FindSlot(page, row);
    std::string out;
    for (int col = slot.first; col <= slot.last; ++col) {
      auto ch = cat.form.grid.At(slot.grid_row, col);
      out.push_back(!ch ? '.' : *ch == 177 ? '#' : static_cast<char>(*ch));
    }
    return out;
  }
  // The field's columns as the screen shows them, EmptyCell as "#".
  std::string Shown(int page, int row) const {
    const FieldSlot& slot = *FindSlot(page, row);
    std::string bytes = console::VisibleRowBytes(cat.screen, row);
    std::string out;
    for (int col = slot.first; col <= slot.last; ++col) {
      char c = bytes[static_cast<std::size_t>(col - 1)];
      out.push_back(static_cast<std::uint8_t>(c) == 177 ? '#' : c);
    }
    return out;
  }

  console::Key last_returned;
};

}  // namespace catalogue
