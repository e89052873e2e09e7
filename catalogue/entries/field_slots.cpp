/*
 * Fixed tables describe where each field stands on the three form pages; the lookups search them,
 * and a found slot drives how its label and text are built. The returned spans, pointers and
 * references point into these constant tables, so they stay valid for the whole run. Table order
 * matters: the first and last field rows are read from the ends of a table, and the context fields
 * are the leading entries of page 1.
 */
#include "catalogue/entries/field_slots.h"

#include <array>
#include <cassert>

#include "catalogue/console/masks.h"

namespace catalogue {
namespace {

using F = EntryField;

// Grid rows: page 1 the screen row, page 2 the row - 7, page 3 the row + 9.
constexpr std::array<FieldSlot, 6> kPage1 = {{
    {1, 4, 4, 17, 36, F::Classification, "CLASSIFICATION ", 0},
    {1, 6, 6, 7, 30, F::Type, "TYPE ", 0},
    {1, 8, 8, 15, 44, F::Manufacturer, "MANUFACTURER ", 0},
    {1, 10, 10, 12, 37, F::ModelNo, "MODEL NO. ", 0},
    {1, 12, 12, 7, 66, F::Note, "", 1},
    {1, 14, 14, 13, 30, F::SerialNo, "SERIAL NO. ", 0},
}};

// A user label's width must be the field's first column less 3, leaving room for its space and the
// open mark: label 2 is 13 wide, so its field starts at 16.
constexpr std::array<FieldSlot, 9> kPage2 = {{
    {2, 8, 1, 16, 30, F::CaliberGauge, "", 2},
    {2, 10, 3, 16, 23, F::BarrelLength, "", 3},
    {2, 12, 5, 8, 27, F::Choke, "", 4},
    {2, 14, 7, 13, 72, F::StockGrip, "", 5},
    {2, 16, 9, 13, 37, F::SightType, "", 6},
    {2, 18, 11, 13, 42, F::SightMfgr, "", 7},
    {2, 20, 13, 10, 69, F::Comment1, "", 8},
    {2, 22, 15, 10, 69, F::Comment2, "", 9},
    {2, 24, 17, 10, 69, F::Comment3, "", 10},
}};

// Grid rows 19 to 29 follow page 2's odd rows 1 to 17, while page 1 uses even rows 4 to 14, so one
// FormGrid holds all three pages without overlap.
constexpr std::array<FieldSlot, 6> kPage3 = {{
    {3, 10, 19, 14, 48, F::PurchFrom, "PURCH. FROM ", 0},
    {3, 12, 21, 10, 44, F::Address, "ADDRESS ", 0},
    {3, 14, 23, 14, 23, F::PurchDate, "PURCH. DATE ", 0},
    {3, 16, 25, 15, 22, F::PurchPrice, "PURCH. PRICE ", 0},
    {3, 18, 27, 16, 23, F::CurrentValue, "CURRENT VALUE ", 0},
    {3, 20, 29, 11, 30, F::Misc, "", 11},
}};

// Display width of user label k: label 1 is 4 wide, label 11 8 wide, the
// others as the control file's label table gives them.
int UserLabelWidth(int k) {
  if (k == 1) return 4;
  if (k == 11) return 8;
  // The table starts at label 2, so label 10 reads index 8.
  return kLabelWidths[static_cast<std::size_t>(k - 2)];
}

}  // namespace

std::span<const FieldSlot> PageSlots(int page) {
  switch (page) {
    case 1: return kPage1;
    case 2: return kPage2;
    case 3: return kPage3;
    default: assert(false && "form pages are 1 to 3"); return {};
  }
}

const FieldSlot* FindSlot(int page, int row) {
  for (const FieldSlot& s : PageSlots(page)) {
    if (s.row == row) return &s;
  }
  return nullptr;
}

const FieldSlot& SlotOf(EntryField field) {
  for (int page = 1; page <= kFormPages; ++page) {
    for (const FieldSlot& s : PageSlots(page)) {
      if (s.field == field) return s;
    }
  }
  assert(false && "every entry field has a slot");
  return kPage1[0];
}

int FieldStart(int page, int row) {
  const FieldSlot* s = FindSlot(page, row);
  assert(s != nullptr);
  return s->first;
}

int FirstFieldRow(int page) { return PageSlots(page).front().row; }
int LastFieldRow(int page) { return PageSlots(page).back().row; }

std::span<const FieldSlot> ContextSlots(int page) {
  // ContextSlots needs a span here because std::array has no first(n).
  std::span<const FieldSlot> page1 = kPage1;
  switch (page) {
    case 2: return page1.first(2);
    case 3: return page1.first(3);
    default: return {};
  }
}

std::string LabelText(const FieldSlot& slot, const FieldLabels& labels) {
  if (slot.user_label == 0) return std::string(slot.fixed_label);
  int width = UserLabelWidth(slot.user_label);
  // Both backslashes count towards the width, so a width of 13 takes 11 spaces between them; the
  // last space follows the label.
  std::string mask = "\\" + std::string(static_cast<std::size_t>(width - 2), ' ') + "\\ ";
  return console::TextMask(mask, labels[static_cast<std::size_t>(slot.user_label - 1)]);
}

std::string FieldText(const FormGrid& grid, const FieldSlot& slot) {
  // Joined in a buffer and made a string once: a save joins every field.
  std::array<char, FormGrid::kColumns> joined;
  std::size_t length = 0;
  for (int col = slot.first; col <= slot.last; ++col) {
    if (auto ch = grid.At(slot.grid_row, col)) joined[length++] = static_cast<char>(*ch);
  }
  // The explicit length keeps a stored zero byte in the text instead of ending it there.
  return std::string(joined.data(), length);
}

}  // namespace catalogue
